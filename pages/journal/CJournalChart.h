#pragma once

// A bar chart of the statistics page, drawn like the score window's bars: solid blocks in the
// rating colours on a dark ground, a scale on the left, each bar's value above it, its interval as
// a thin line with caps where it has one, and its band, details and count below. An empty band
// shows a dash and no bar.

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

namespace tanvel {

class CJournalChart : public QWidget {
    Q_OBJECT

public:
    struct Bar {
        QString label;       // the band
        QStringList details; // lines under the label
        int count = 0;
        double value = 0;
        QString value_text;
        QColor colour;
        bool has_interval = false; // the value's 95 % interval, lo … hi
        double lo = 0, hi = 0;
    };

    explicit CJournalChart(QWidget *parent = nullptr);

    // scaleMax: the value at the top of the scale; reference: a dashed line at that value with its
    // text (none when reference < 0); intervalText: the legend of the bars' intervals.
    void SetBars(std::vector<Bar> bars, double scaleMax, const QString &scaleSuffix, double reference = -1,
                 const QString &referenceText = {}, const QString &intervalText = {});
    const std::vector<Bar> &bars() const { return m_bars; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<Bar> m_bars;
    double m_scale_max = 1;
    QString m_suffix;
    double m_reference = -1;
    QString m_reference_text;
    QString m_interval_text;
};

} // namespace tanvel
