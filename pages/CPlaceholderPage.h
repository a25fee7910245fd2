#pragma once

// Stands in for a page that is not built yet: its background, a short notice and a way back.

#include <QString>
#include <QWidget>

namespace tanvel {

class CPlaceholderPage : public QWidget {
    Q_OBJECT

public:
    CPlaceholderPage(int step, QString background, QObject *owner);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_step;
    QString m_background;
    QObject *m_owner;
};

} // namespace tanvel
