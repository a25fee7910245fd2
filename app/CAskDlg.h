#pragma once

// The program's own modal message: a question with OK and Cancel, or a notice with OK only, over
// the painted background "use_ask.bmp". Every question and notice of the prediction flow uses it.
// It is 408 x 270 for a text that fits; a longer one makes it larger, up to the screen, and only a
// text taller than the screen scrolls.

#include <QDialog>
#include <QString>

namespace tanvel {

class CColorEdit;
class CPictureButton;

class CAskDlg : public QDialog {
    Q_OBJECT

public:
    // No parent: the active window becomes the owner.
    explicit CAskDlg(QWidget *owner = nullptr);

    // Runs the dialog modally: 1 for OK, 2 for Cancel or Esc.
    int exec() override;
    void reject() override;

    bool m_only_ok = false;
    QString m_text; // "\r\n" breaks lines

    CPictureButton *okButton() const { return m_ok; }
    CPictureButton *cancelButton() const { return m_cancel; }
    CColorEdit *textBox() const { return m_edit; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void Initialise();
    // Wraps the text to the box and makes the box, and the dialog with it, as large as the text
    // needs within the screen: wider for a long path or word, taller for more lines.
    void LayOutText();

    CPictureButton *m_cancel = nullptr;
    CPictureButton *m_ok = nullptr;
    CColorEdit *m_edit = nullptr;
};

} // namespace tanvel
