/*
 * Shows sales by category for a period as a pie or as bars, with a panel of controls beside the
 * chart. runQuery() fills m_rows, and showSeries() rebuilds the chart from them, so changing the
 * series or exporting needs no new query. Qt's chart zoom and scroll do not act on a pie, so
 * m_pieScale and m_pieShift hold a second view state, which placePie() applies; zoom(), scrollBy()
 * and resetZoom() change both together. attach() must come before a client can be chosen, and
 * detach() before the data module goes, since the page keeps a plain pointer to it.
 */
#include "salescategorychartpage.h"

#include "pagewidgets.h"
#include "sales/clientchooser.h"
#include "sales/rules/paymentreferences.h"

#include "data/datamodule.h"
#include "engine/session.h"
#include "reports/reportviewer.h"
#include "ui/dbcheckbox.h"
#include "ui/messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChartView>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <QtCharts/QValueAxis>

namespace kestrel::sales {

using pagewidgets::button;
using pagewidgets::picker;

SalesCategoryChartPage::SalesCategoryChartPage(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("PanelChart"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFixedWidth(220);
    auto *p = new QVBoxLayout(panel);
    p->addWidget(new QLabel(QStringLiteral("Начало периода"), panel));
    m_start = picker(QStringLiteral("DateTimePicker1"), 1, panel);
    p->addWidget(m_start);
    p->addWidget(new QLabel(QStringLiteral("Конец периода"), panel));
    m_end = picker(QStringLiteral("DateTimePicker2"), 2, panel);
    p->addWidget(m_end);
    m_client = new QCheckBox(QStringLiteral("Клиент"), panel);
    m_client->setObjectName(QStringLiteral("CheckBoxKlient"));
    m_client->setEnabled(false); // until the page is bound to the data module
    connect(m_client, &QCheckBox::toggled, this, &SalesCategoryChartPage::clientToggled);
    p->addWidget(m_client);
    m_clientName = new QLabel(panel);
    m_clientName->setObjectName(QStringLiteral("LabelKlientName"));
    m_clientName->setWordWrap(true);
    m_clientName->hide(); // shown while "Клиент" is ticked
    p->addWidget(m_clientName);
    // The button starts disabled and follows the "Клиент" box through clientToggled().
    m_clientMore = button(QStringLiteral("..."), QStringLiteral("ButtonKlient"), panel, false);
    connect(m_clientMore, &QPushButton::clicked, this, &SalesCategoryChartPage::chooseClient);
    p->addWidget(m_clientMore);
    auto *view3d = new QCheckBox(QStringLiteral("3D"), panel);
    view3d->setObjectName(QStringLiteral("CheckBox3D"));
    connect(view3d, &QCheckBox::toggled, this, &SalesCategoryChartPage::setRaised);
    p->addWidget(view3d);
    auto *scrolls = new QHBoxLayout;
    for (const auto &[text, name, dx, dy] :
         {std::tuple{"<", "ButtonLeft", -1, 0}, std::tuple{">", "ButtonRight", 1, 0},
          std::tuple{"^", "ButtonUp", 0, -1}, std::tuple{"v", "ButtonDown", 0, 1}}) {
        auto *b = button(QString::fromLatin1(text), QString::fromLatin1(name), panel, true);
        // The init captures copy the step into the handler, as the loop's own bindings are gone by
        // the time of a click.
        connect(b, &QPushButton::clicked, this, [this, x = dx, y = dy] { scrollBy(x, y); });
        scrolls->addWidget(b);
    }
    p->addLayout(scrolls);
    // Disabled while the view is the initial one: zoom() and scrollBy() enable it, resetZoom()
    // disables it again.
    m_zoomReset =
        button(QStringLiteral("Исходное"), QStringLiteral("ButtonZoomReset"), panel, false);
    connect(m_zoomReset, &QPushButton::clicked, this, &SalesCategoryChartPage::resetZoom);
    p->addWidget(m_zoomReset);
    auto *zoomIn = button(QStringLiteral("Увеличить"), QStringLiteral("ButtonZoomIn"), panel, true);
    // The factors multiply up: one step in and one step out give 1.2 * 0.8 = 0.96 of the initial
    // size.
    connect(zoomIn, &QPushButton::clicked, this, [this] { zoom(1.2); });
    p->addWidget(zoomIn);
    auto *zoomOut =
        button(QStringLiteral("Уменьшить"), QStringLiteral("ButtonZoomOut"), panel, true);
    connect(zoomOut, &QPushButton::clicked, this, [this] { zoom(0.8); });
    p->addWidget(zoomOut);
    auto *print = button(QStringLiteral("Печать"), QStringLiteral("ButtonChartPrint"), panel, true);
    connect(print, &QPushButton::clicked, this, &SalesCategoryChartPage::printChart);
    p->addWidget(print);
    auto *dbf = button(QStringLiteral("Выгрузить в dbf"), QStringLiteral("ButtonDbf"), panel, true);
    connect(dbf, &QPushButton::clicked, this, &SalesCategoryChartPage::exportDbfAsked);
    p->addWidget(dbf);
    auto *sql = button(QStringLiteral("SQL"), QStringLiteral("ButtonSQL"), panel, true);
    connect(sql, &QPushButton::clicked, this, &SalesCategoryChartPage::runQuery);
    p->addWidget(sql);
    m_series = new QSpinBox(panel);
    m_series->setObjectName(QStringLiteral("SpinEditSeries"));
    // 0 is the pie and 1 to 6 are the bar series; showSeries() checks the same range, so the two
    // limits have to change together.
    m_series->setRange(0, 6);
    connect(m_series, &QSpinBox::valueChanged, this, &SalesCategoryChartPage::showSeries);
    p->addWidget(m_series);
    m_installations = new ui::DBCheckBox(QStringLiteral("Настройка"), panel);
    m_installations->setObjectName(QStringLiteral("DBCheckBoxInstallations"));
    m_installations->setField(QStringLiteral("Installations"));
    p->addWidget(m_installations);
    p->addStretch(1);
    layout->addWidget(panel);

    // Both pickers share one handler, and the tag decides which end of the period is reported.
    // Picking a date runs no query.
    for (QDateEdit *d : {m_start, m_end}) {
        connect(d, &QDateEdit::userDateChanged, this, [this, d](const QDate &date) {
            emit periodPicked(d->property("tag").toInt() == 1 ? 1 : 2, date);
        });
    }

    m_chartView = new QChartView(this);
    m_chartView->setObjectName(QStringLiteral("DBChart1"));
    m_chartView->setRenderHint(QPainter::Antialiasing);
    m_chartView->chart()->setTitle(QStringLiteral("Общий расход"));
    layout->addWidget(m_chartView, 1);
}

SalesCategoryChartPage::~SalesCategoryChartPage() = default;

// Gives the page its data module and opens the client choice, which needs one. The module has to
// outlive the binding or be dropped with detach().
void SalesCategoryChartPage::attach(data::DataModule &dm)
{
    m_dm = &dm;
    m_client->setEnabled(true);
    m_installations->setDataSource(dm.source(QStringLiteral("DSsystem")));
}

void SalesCategoryChartPage::detach()
{
    m_installations->setDataSource(nullptr);
    // If the box was ticked, this runs clientToggled(false), which disables "..." and hides the
    // name. m_clientKod is left as it was.
    m_client->setChecked(false);
    m_client->setEnabled(false);
    m_dm = nullptr;
}

bool SalesCategoryChartPage::clientChosen() const
{
    return m_client->isChecked();
}

void SalesCategoryChartPage::runQuery()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // An unticked box passes 0 even when a client is still remembered from before.
    auto found = SalesByCategory::run(m_start->date(), m_end->date(),
                                      m_client->isChecked() ? int(m_clientKod) : 0);
    // The override is lifted before the result is looked at, so an error message does not appear
    // under the wait cursor.
    QApplication::restoreOverrideCursor();
    // On failure m_rows and the chart keep the result of the last query that worked.
    if (!found) {
        ui::showError(window(), found.error());
        return;
    }
    m_rows = *found;
    // The redraw keeps the series chosen in the spin box.
    showSeries(m_series->value());
}

// Rebuilds the chart from m_rows alone: old series and axes out, new ones in, then the 3D look and
// the initial view. With no rows it leaves an empty chart under its caption.
void SalesCategoryChartPage::showSeries(int index)
{
    if (index < 0 || index > 6)
        return;
    // The list of titles has no entry for the pie, so the index is shifted by one: series 3 takes
    // the title at position 2.
    const QString title = index == 0 ? QStringLiteral("Сумма продажи")
                                     : SalesByCategory::seriesTitles().value(index - 1);
    const QString caption = u'[' + title + QStringLiteral("] общий расход с ") +
                            m_start->date().toString(QStringLiteral("dd.MM.yyyy")) +
                            QStringLiteral(" по ") +
                            m_end->date().toString(QStringLiteral("dd.MM.yyyy"));
    QChart *chart = m_chartView->chart();
    // Axes do not go with their series; left in place, the bars' axes would still stand around a
    // pie. axes() returns a list of its own, so removing inside the loop does not disturb it.
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes())
        chart->removeAxis(axis);
    chart->setTitle(caption);
    if (index == 0) {
        auto *pie = new QPieSeries(chart);
        for (const SalesByCategory::Row &r : std::as_const(m_rows)) {
            // A slice cannot show zero or a negative amount, so such rows are left out and the
            // shares refer to the rest: sums of 300, 100 and -50 give slices of 75% and 25%.
            if (r.sumSkid > 0)
                pie->append(r.name, r.sumSkid)->setLabelVisible(true);
        }
        chart->addSeries(pie);
        placePie();
    } else {
        // Unlike the pie, the bars take every row, negative values included. Value and name are
        // added in the same pass, so that both lists keep the same order.
        auto *set = new QBarSet(title);
        QStringList names;
        for (const SalesByCategory::Row &r : std::as_const(m_rows)) {
            *set << SalesByCategory::value(r, index);
            names << r.name;
        }
        auto *bars = new QBarSeries(chart);
        bars->append(set);
        chart->addSeries(bars);
        auto *x = new QBarCategoryAxis(chart);
        x->append(names);
        // An axis has to be in the chart, as the series already is, before the series can be
        // attached to it.
        chart->addAxis(x, Qt::AlignBottom);
        bars->attachAxis(x);
        auto *y = new QValueAxis(chart);
        chart->addAxis(y, Qt::AlignLeft);
        bars->attachAxis(y);
    }
    // New series come with Qt's default look, so the remembered 3D state is applied again; after
    // that each redraw starts from the initial zoom and position.
    setRaised(m_raised);
    resetZoom();
}

// ---- what the panel's buttons do ------------------------------------------------------------

reports::Document SalesCategoryChartPage::chartPaper() const
{
    // A landscape A4 page: the period's title over the chart as the screen draws it, drawn
    // at twice the screen's size so that the printer's dots do not show.
    constexpr double kWidth = 297, kHeight = 210, kMargin = 10, kTitle = 12;
    reports::Document document;
    document.setTitle(QStringLiteral("График продаж"));
    reports::Document::Page &page = document.addPage({kWidth, kHeight});
    reports::DocumentItem title;
    title.rect = QRectF(kMargin, kMargin, kWidth - 2 * kMargin, kTitle);
    // The client is added only when the box is ticked and a client is set; a remembered client
    // behind an unticked box stays out of the title.
    title.text =
        QStringLiteral("Общий расход с ") + m_start->date().toString(QStringLiteral("dd.MM.yyyy")) +
        QStringLiteral(" по ") + m_end->date().toString(QStringLiteral("dd.MM.yyyy")) +
        (m_client->isChecked() && m_clientKod ? QStringLiteral(", клиент ") + m_clientName->text()
                                              : QString());
    title.font = QFont(QStringLiteral("Arial"), 14, QFont::Bold);
    title.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    page.items.append(title);
    // What is left for the picture under the title, in millimetres: 297 - 20 = 277 wide and 210 -
    // 20 - 12 - 2 = 176 high.
    const QSizeF box(kWidth - 2 * kMargin, kHeight - 2 * kMargin - kTitle - 2);
    QSize pixels = m_chartView->size() * 2;
    // A view narrower than 400 pixels, doubled, is still under 800 and too coarse for a page, so a
    // fixed size is used instead.
    if (pixels.width() < 800)
        pixels = QSize(1600, 1100);
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is copied into the document item.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        m_chartView->render(&painter, QRectF(QPointF(0, 0), pixels));
    }
    // The image keeps its proportions inside the box, centred.
    const double scale = std::min(box.width() / pixels.width(), box.height() / pixels.height());
    // For 1600 x 1100 pixels the ratios are 0.173 and 0.16; the smaller one wins and gives 256 x
    // 176 mm. The left edge is then 10 + (277 - 256) / 2 = 20.5, while the top stays at 24, right
    // below the title.
    const QSizeF drawn(pixels.width() * scale, pixels.height() * scale);
    reports::DocumentItem picture;
    picture.kind = reports::DocumentItem::Kind::Image;
    picture.rect = QRectF(kMargin + (box.width() - drawn.width()) / 2, kMargin + kTitle + 2,
                          drawn.width(), drawn.height());
    picture.image = image;
    page.items.append(picture);
    return document;
}

void SalesCategoryChartPage::printChart()
{
    reports::ReportViewer::show(chartPaper(), window());
}

// Writes the rows of the last query and asks nothing, so it can be called with a ready path;
// exportDbfAsked() adds the questions and messages.
Status SalesCategoryChartPage::exportDbf(const QString &path) const
{
    return SalesByCategory::writeDbf(path, m_rows);
}

void SalesCategoryChartPage::exportDbfAsked()
{
    // Checked before the file dialog, so that nobody picks a name for an export without rows.
    if (m_rows.isEmpty()) {
        ui::showInfo(window(), QStringLiteral("В графике нет строк: сначала нажмите «SQL»."));
        return;
    }
    const QString path = QFileDialog::getSaveFileName(
        window(), QStringLiteral("Выгрузить в dbf"),
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .filePath(QStringLiteral("graf.dbf")),
        QStringLiteral("Таблицы dBase (*.dbf)"));
    // A cancelled dialog gives an empty path.
    if (path.isEmpty())
        return;
    // The path is put in last, so a "%1" or "%2" within it is not taken for a place marker.
    if (ui::succeeded(window(), exportDbf(path)))
        ui::showInfo(window(), QStringLiteral("Выгружено строк: %1 в файл %2")
                                   .arg(m_rows.size())
                                   .arg(QDir::toNativeSeparators(path)));
}

void SalesCategoryChartPage::setClient(qint64 kod, const QString &name)
{
    m_clientKod = kod;
    // Code 0 means no client, and its name is cleared whatever was passed.
    m_clientName->setText(kod ? name : QString());
}

void SalesCategoryChartPage::chooseClient()
{
    // Reached from clientToggled() too; without a data module the code stays as it is, and if that
    // is 0 the box is unticked there.
    if (!m_dm)
        return;
    const std::optional<qint64> kod = ClientChooser::pick(*m_dm, window());
    // Leaving the chooser without a pick keeps the former client.
    if (!kod)
        return;
    // The name is only for display, so a missing connection or payer does not stop the choice:
    // client 125 is then shown as "125".
    QString name;
    if (auto vado = engine::Session::instance().connection(QStringLiteral("Vado"))) {
        if (auto payer = PaymentReferences(**vado).payer(*kod))
            name = payer->name;
    }
    setClient(*kod, name.isEmpty() ? QString::number(*kod) : name);
}

void SalesCategoryChartPage::clientToggled(bool on)
{
    m_clientMore->setEnabled(on);
    // Ticked, the client is chosen at once; a chooser left without one unticks the box.
    if (on && m_clientKod == 0) {
        chooseClient();
        if (m_clientKod == 0) {
            // Without the blocker, unticking would call this handler again from within itself. As
            // the signal is held back, the "..." button is disabled by hand.
            const QSignalBlocker quiet(m_client);
            m_client->setChecked(false);
            m_clientMore->setEnabled(false);
        }
    }
    // The box is asked again instead of using `on`, since the lines above may have unticked it.
    m_clientName->setVisible(m_client->isChecked());
}

// Applies the kept scale and shift to a pie in the chart. With bars shown the loop finds none and
// does nothing, so callers need not ask which kind is on screen.
void SalesCategoryChartPage::placePie()
{
    QChart *chart = m_chartView->chart();
    for (QAbstractSeries *series : chart->series()) {
        if (auto *pie = qobject_cast<QPieSeries *>(series)) {
            // The size is a share of the plot area and stops at 1.0: two steps in give 0.7 * 1.44
            // = 1.008, cut to 1.0. m_pieScale itself is not cut and stays 1.44, so the next step
            // out gives 0.7 * 1.152 = 0.81.
            pie->setPieSize(std::min(1.0, 0.7 * m_pieScale));
            // The centre starts at 0.5 and moves by 0.1 a click, so five clicks one way bring it
            // to the edge, where it is held.
            pie->setHorizontalPosition(std::clamp(0.5 + m_pieShift.x(), 0.0, 1.0));
            pie->setVerticalPosition(std::clamp(0.5 + m_pieShift.y(), 0.0, 1.0));
        }
    }
}

void SalesCategoryChartPage::zoom(double factor)
{
    m_chartView->chart()->zoom(factor);
    // The scale is kept as a product of all steps since the last reset, whichever kind of chart is
    // shown.
    m_pieScale *= factor;
    placePie();
    m_zoomReset->setEnabled(true);
}

void SalesCategoryChartPage::resetZoom()
{
    // Both view states go back together; resetting just one would leave either the pie or the bars
    // displaced.
    m_chartView->chart()->zoomReset();
    m_pieScale = 1.0;
    m_pieShift = {};
    placePie();
    m_zoomReset->setEnabled(false);
}

void SalesCategoryChartPage::scrollBy(int dx, int dy)
{
    QChart *chart = m_chartView->chart();
    const QRectF area = chart->plotArea();
    // One click moves a tenth of the plot area, 50 pixels at a width of 500. scroll() counts
    // upwards as positive while dy counts downwards, hence the minus; the pie's position also
    // counts downwards and needs none.
    chart->scroll(dx * area.width() / 10, -dy * area.height() / 10);
    m_pieShift += QPointF(dx * 0.1, dy * 0.1);
    placePie();
    m_zoomReset->setEnabled(true);
}

void SalesCategoryChartPage::setRaised(bool on)
{
    // Kept because showSeries() discards the series and has to give the new ones the same look.
    m_raised = on;
    QChart *chart = m_chartView->chart();
    chart->setDropShadowEnabled(on);
    for (QAbstractSeries *series : chart->series()) {
        if (auto *pie = qobject_cast<QPieSeries *>(series)) {
            for (QPieSlice *slice : pie->slices()) {
                // A pie's slices are also moved apart, by 0.06 of the radius, and get a thicker
                // border; bars change by the shadow alone.
                slice->setExploded(on);
                slice->setExplodeDistanceFactor(0.06);
                slice->setBorderWidth(on ? 2 : 1);
            }
        }
    }
}

} // namespace kestrel::sales
