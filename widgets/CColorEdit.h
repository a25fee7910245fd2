#pragma once

// A multi-line text box in the program's colours: a solid background and a text colour. The pages
// use it read-only for notices and long texts, so it wraps words and scrolls.

#include <QColor>
#include <QPlainTextEdit>

namespace tanvel {

class CColorEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit CColorEdit(QWidget *parent = nullptr);

    // Background red, green, blue, then text red, green, blue; components 0..255.
    void SetColors(int backRed, int backGreen, int backBlue, int textRed, int textGreen, int textBlue);

    QColor GetBackColor() const { return m_back; }
    QColor GetTextColor() const { return m_text; }

private:
    QColor m_back{};
    QColor m_text{};
};

} // namespace tanvel
