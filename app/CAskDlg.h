#pragma once

// The program's own modal message: a question with OK and Cancel, or a notice with OK only, over
// the painted background "use_ask.bmp". Every question and notice of the prediction flow uses it.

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

    CPictureButton *m_cancel = nullptr;
    CPictureButton *m_ok = nullptr;
    CColorEdit *m_edit = nullptr;
};

} // namespace tanvel
