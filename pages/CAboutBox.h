#pragma once

// The about box: a picture of the program with the maker's web address as a link. A click
// anywhere else closes it.

#include <QDialog>

namespace tanvel {

class CLinkStatic;
class CPredictApp;

class CAboutBox : public QDialog {
    Q_OBJECT

public:
    static constexpr const char *kMakerAddress = "http://www.tanvel.example";

    explicit CAboutBox(CPredictApp &app, QWidget *parent = nullptr);

    CLinkStatic *link() const { return m_link; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    CLinkStatic *m_link = nullptr;
};

} // namespace tanvel
