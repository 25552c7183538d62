#pragma once

#include "dbedit.h"

namespace kestrel::ui {

/// A number box bound to a numeric field: right-aligned, accepts a decimal comma or point
/// and spaces between thousands; only characters of a number can be typed.
class DBNumberEdit : public DBEdit
{
    Q_OBJECT
public:
    explicit DBNumberEdit(QWidget *parent = nullptr);
};

} // namespace kestrel::ui
