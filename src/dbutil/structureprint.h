#pragma once

#include "reports/document.h"

#include <QList>

namespace kestrel::dbutil {

class StructureRepository;

// The repository printouts laid out from the repository's rows.
reports::Document printTables(const StructureRepository &repository, qint64 kodBd);
reports::Document printStructure(const StructureRepository &repository, qint64 tableKod);
reports::Document printIndexes(const StructureRepository &repository, qint64 tableKod);
/// "Структура+Индексы": the structure and the index printout of each table, one after the
/// other in one document.
reports::Document printStructureAndIndexes(const StructureRepository &repository,
                                           const QList<qint64> &tableKods);

} // namespace kestrel::dbutil
