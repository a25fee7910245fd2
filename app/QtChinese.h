#pragma once

// Qt's own texts (the buttons of system message boxes, the file dialog) in Chinese, like the rest of
// the program, whatever the desktop's language.

class QTranslator;

namespace tanvel {

// Makes Chinese (China) the default locale and loads Qt's Chinese translations from Qt's
// translation folder into the running application.
// Returns the installed translator (owned by the application), or nullptr when the translations
// are not installed; Qt then keeps its English texts.
QTranslator *InstallQtChinese();

} // namespace tanvel
