#include "salescategorychartpage.h"

#include "pagewidgets.h"

#include "data/datamodule.h"
#include "ui/dbcheckbox.h"
#include "ui/messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChartView>
#include <QtCharts/QPieSeries>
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
    m_client->setEnabled(false);
    p->addWidget(m_client);
    auto *clientMore = button(QStringLiteral("..."), QStringLiteral("ButtonKlient"), panel, false);
    p->addWidget(clientMore);
    auto *view3d = new QCheckBox(QStringLiteral("3D"), panel);
    view3d->setObjectName(QStringLiteral("CheckBox3D"));
    view3d->setEnabled(false);
    p->addWidget(view3d);
    auto *scrolls = new QHBoxLayout;
    for (const auto &[text, name] : {std::pair{"<", "ButtonLeft"}, std::pair{">", "ButtonRight"},
                                     std::pair{"^", "ButtonUp"}, std::pair{"v", "ButtonDown"}})
        scrolls->addWidget(
            button(QString::fromLatin1(text), QString::fromLatin1(name), panel, false));
    p->addLayout(scrolls);
    for (const auto &[text, name] :
         {std::pair{"Исходное", "ButtonZoomReset"}, std::pair{"Увеличить", "ButtonZoomIn"},
          std::pair{"Уменьшить", "ButtonZoomOut"}, std::pair{"Печать", "ButtonChartPrint"},
          std::pair{"Выгрузить в dbf", "ButtonDbf"}})
        p->addWidget(button(QString::fromUtf8(text), QString::fromLatin1(name), panel, false));
    auto *sql = button(QStringLiteral("SQL"), QStringLiteral("ButtonSQL"), panel, true);
    connect(sql, &QPushButton::clicked, this, &SalesCategoryChartPage::runQuery);
    p->addWidget(sql);
    m_series = new QSpinBox(panel);
    m_series->setObjectName(QStringLiteral("SpinEditSeries"));
    m_series->setRange(0, 6);
    connect(m_series, &QSpinBox::valueChanged, this, &SalesCategoryChartPage::showSeries);
    p->addWidget(m_series);
    m_installations = new ui::DBCheckBox(QStringLiteral("Настройка"), panel);
    m_installations->setObjectName(QStringLiteral("DBCheckBoxInstallations"));
    m_installations->setField(QStringLiteral("Installations"));
    p->addWidget(m_installations);
    p->addStretch(1);
    layout->addWidget(panel);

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

void SalesCategoryChartPage::attach(data::DataModule &dm)
{
    m_installations->setDataSource(dm.source(QStringLiteral("DSsystem")));
}

void SalesCategoryChartPage::detach()
{
    m_installations->setDataSource(nullptr);
}

bool SalesCategoryChartPage::clientChosen() const
{
    return m_client->isChecked();
}

void SalesCategoryChartPage::runQuery()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto found = SalesByCategory::run(m_start->date(), m_end->date());
    QApplication::restoreOverrideCursor();
    if (!found) {
        ui::showError(window(), found.error());
        return;
    }
    m_rows = *found;
    showSeries(m_series->value());
}

void SalesCategoryChartPage::showSeries(int index)
{
    if (index < 0 || index > 6)
        return;
    const QString title = index == 0 ? QStringLiteral("Сумма продажи")
                                     : SalesByCategory::seriesTitles().value(index - 1);
    const QString caption = u'[' + title + QStringLiteral("] общий расход с ") +
                            m_start->date().toString(QStringLiteral("dd.MM.yyyy")) +
                            QStringLiteral(" по ") +
                            m_end->date().toString(QStringLiteral("dd.MM.yyyy"));
    QChart *chart = m_chartView->chart();
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes())
        chart->removeAxis(axis);
    chart->setTitle(caption);
    if (index == 0) {
        auto *pie = new QPieSeries(chart);
        for (const SalesByCategory::Row &r : std::as_const(m_rows)) {
            if (r.sumSkid > 0)
                pie->append(r.name, r.sumSkid)->setLabelVisible(true);
        }
        chart->addSeries(pie);
    } else {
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
        chart->addAxis(x, Qt::AlignBottom);
        bars->attachAxis(x);
        auto *y = new QValueAxis(chart);
        chart->addAxis(y, Qt::AlignLeft);
        bars->attachAxis(y);
    }
}

} // namespace kestrel::sales
