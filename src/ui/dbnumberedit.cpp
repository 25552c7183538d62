#include "dbnumberedit.h"

#include <QRegularExpressionValidator>

namespace kestrel::ui {

DBNumberEdit::DBNumberEdit(QWidget *parent)
    : DBEdit(parent)
{
    // Loose on purpose: a lone sign or separator still reaches the field check, which answers
    // with a message instead of silently keeping the old text.
    static const QRegularExpression pattern(QStringLiteral("[+-]?[0-9 \\x{00A0}]*([.,][0-9]*)?"));
    setValidator(new QRegularExpressionValidator(pattern, this));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace kestrel::ui
