/*
 * Checks laid-out documents against stored text and tells how they differ. The document overload
 * of compare() adds the text fit check and passes the page model text on to the text overload,
 * which either rewrites the file in update mode or reads it and compares. Only a mismatch goes
 * through lineDiff(), where edits() lines up the two texts and unchanged stretches away from a
 * change are left out.
 */
#include "reports/goldenfile.h"

#include "reports/pagemodel.h"
#include "reports/textfit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <vector>

namespace kestrel::reports {

namespace {

// Unchanged lines shown on each side of a change. With 2, changes at edits 5 and 10 show 3 to 7
// and 8 to 12, which join into one hunk.
const int kContext = 2;

QStringList splitLines(const QString &text)
{
    QStringList lines = text.split(u'\n');
    // A closing line end makes split() give an extra empty entry. With that dropped, "a\nb\n" and
    // "a\nb" both count two lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

struct Edit
{
    char op; // ' ', '-', '+'
    // Counted from 1; an added line carries the number of the expected line it stands before.
    int expectedLine;
    QString text;
};

// Longest common subsequence over lines; page models are a few hundred lines, so the
// quadratic table is small.
std::vector<Edit> edits(const QStringList &a, const QStringList &b)
{
    const auto n = static_cast<std::size_t>(a.size());
    const auto m = static_cast<std::size_t>(b.size());
    std::vector<std::vector<int>> lcs(n + 1, std::vector<int>(m + 1, 0));
    // lcs[i][j] is the length of the longest common subsequence of a from i on and b from j on. It
    // is filled from the end, with the zero last row and column as its base, so that the walk
    // below can go forward.
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t j = m; j-- > 0;) {
            lcs[i][j] = a[qsizetype(i)] == b[qsizetype(j)] ? lcs[i + 1][j + 1] + 1
                                                           : std::max(lcs[i + 1][j], lcs[i][j + 1]);
        }
    }
    std::vector<Edit> out;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && a[qsizetype(i)] == b[qsizetype(j)]) {
            out.push_back({' ', int(i) + 1, a[qsizetype(i)]});
            ++i;
            ++j;
        } else if (i < n && (j == m || lcs[i + 1][j] >= lcs[i][j + 1])) {
            // Removed lines before added ones, as a reader expects "was, now".
            out.push_back({'-', int(i) + 1, a[qsizetype(i)]});
            ++i;
        } else {
            out.push_back({'+', int(i) + 1, b[qsizetype(j)]});
            ++j;
        }
    }
    return out;
}

} // namespace

bool GoldenFile::updateRequested()
{
    return qEnvironmentVariable("KESTREL_UPDATE_GOLDEN") == QLatin1String("1");
}

QString GoldenFile::lineDiff(const QString &expected, const QString &actual)
{
    if (expected == actual)
        return {};
    const std::vector<Edit> all = edits(splitLines(expected), splitLines(actual));
    std::vector<bool> shown(all.size(), false);
    for (std::size_t k = 0; k < all.size(); ++k) {
        if (all[k].op == ' ')
            continue;
        // Clamped because k is unsigned: k - 2 would wrap around for the first two edits.
        const std::size_t from = k >= std::size_t(kContext) ? k - kContext : 0;
        const std::size_t to = std::min(all.size() - 1, k + kContext);
        for (std::size_t c = from; c <= to; ++c)
            shown[c] = true;
    }
    QString out;
    bool inHunk = false;
    for (std::size_t k = 0; k < all.size(); ++k) {
        if (!shown[k]) {
            inHunk = false;
            continue;
        }
        if (!inHunk)
            out += QStringLiteral("@@ line %1\n").arg(all[k].expectedLine);
        inHunk = true;
        out += QChar::fromLatin1(all[k].op) + all[k].text + u'\n';
    }
    if (out.isEmpty()) // the texts differ only in a final line end
        out = QStringLiteral("@@ the final line end differs\n");
    return out;
}

Status GoldenFile::compare(const Document &document, const QString &path)
{
    // A page whose text runs out of its box is wrong however well it matches the file.
    const Status fit = TextFit::check(document);
    // Runs even when the fit check failed, so the message can hold both errors and update mode
    // still writes the file.
    const Status same = compare(pageModelText(document), path);
    if (fit.ok())
        return same;
    return Status::failure(fit.error() + (same.ok() ? QString() : u'\n' + same.error()));
}

Status GoldenFile::compare(const QString &actual, const QString &path)
{
    if (updateRequested()) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        // QSaveFile puts the new text in place only on commit(), so a failed write leaves the old
        // file as it was.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(actual.toUtf8()) < 0 || !file.commit())
            return Status::failure(QStringLiteral("Cannot write the golden file %1: %2")
                                       .arg(path, file.errorString()));
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Status::failure(
            QStringLiteral("The golden file %1 is missing; run the test with "
                           "KESTREL_UPDATE_GOLDEN=1 to write it, then review and commit it.")
                .arg(path));
    // Read without text mode, so a carriage return in the file counts as a difference.
    const QString expected = QString::fromUtf8(file.readAll());
    if (expected == actual)
        return {};
    return Status::failure(QStringLiteral("The document differs from %1 "
                                          "(KESTREL_UPDATE_GOLDEN=1 rewrites it):\n%2")
                               .arg(path, lineDiff(expected, actual)));
}

} // namespace kestrel::reports
