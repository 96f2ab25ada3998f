/*
 * Opens a library with dlopen and resolves its symbols by name, keeping the reason of the first
 * failure for the caller.
 */
#include "platform/core/shared_library.h"

#include <dlfcn.h>

namespace platform {

SharedLibrary::SharedLibrary(const char* name) : name_(name) {
    handle_ = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    complete_ = handle_ != nullptr;
    if (!handle_) {
        const char* error = dlerror();
        why_ = error ? error : name_ + " does not open";
    }
}

void* SharedLibrary::lookUp(const char* symbol) {
    void* found = handle_ ? dlsym(handle_, symbol) : nullptr;
    // complete_ falls with the first miss, so later ones leave that first reason standing.
    if (!found && complete_) why_ = name_ + " has no " + symbol;
    complete_ = complete_ && found;
    return found;
}

}  // namespace platform
