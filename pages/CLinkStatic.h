#pragma once

// A picture that is a web link: the hand cursor over it, the address as its tooltip, and a click
// opens the address in the user's browser. When no program can open it, the user hears a beep and
// reads why.

#include "CPictureStatic.h"

#include <string>

namespace tanvel {

class CServices;

class CLinkStatic : public CPictureStatic {
    Q_OBJECT

public:
    explicit CLinkStatic(CServices &services, QWidget *parent = nullptr);

    // The address to open; an empty tip takes it too.
    void SetURL(const std::string &url);
    // The tooltip text; empty means the address.
    void SetTip(const std::string &tip);
    // Opens the address as a click does.
    void OpenLink();

    bool m_over = false;    // the pointer is over the link
    bool m_visited = false; // the link was opened
    bool m_adjust = true;   // the control takes its picture's size whenever address or tip change
    std::string m_url;
    std::string m_tip;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void SizeToContents();
    void UpdateTip();

    CServices &m_services;
};

} // namespace tanvel
