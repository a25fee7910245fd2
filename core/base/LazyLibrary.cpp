#include "base/LazyLibrary.h"

#include <dlfcn.h>

namespace tanvel {

void *LazyLibrary::Symbol(const char *name)
{
    if (!m_tried) {
        m_tried = true;
        m_handle = dlopen(m_soname.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!m_handle) {
            const char *why = dlerror();
            m_error = why ? why : m_soname + ": cannot be loaded";
        }
    }
    if (!m_handle)
        return nullptr;
    dlerror();
    void *symbol = dlsym(m_handle, name);
    if (!symbol && m_error.empty()) {
        const char *why = dlerror();
        m_error = why ? why : std::string(name) + ": not found in " + m_soname;
    }
    return symbol;
}

} // namespace tanvel
