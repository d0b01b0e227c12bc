#include "platform/Modules.h"

#include <filesystem>
#include <future>
#include <map>
#include <string>

#include <dlfcn.h>

namespace tf {

namespace {

// Only the GUI thread comes here. A preload's thread only calls the dynamic loader, which is safe
// on any thread; no Qt object is made or used there.
struct Module {
    std::string file; // empty when there is no module to load
    void* handle = nullptr;
    std::future<void*> loading;
    bool tried = false;
};

void* load(const std::string& file) {
    return ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
}

Module& module(const char* name) {
    static std::map<std::string, Module> modules;
    auto [it, added] = modules.try_emplace(name);
    Module& m = it->second;
    if (added) {
        std::error_code ec;
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        // Without the program's own folder there is no module: a relative name would be looked up
        // from the working folder or the library path.
        if (!ec && exe.is_absolute())
            m.file = (exe.parent_path() / ModuleDir / ("lib" + std::string(name) + ".so")).lexically_normal().string();
    }
    return m;
}

} // namespace

void PreloadModule(const char* name) {
    Module& m = module(name);
    if (m.tried) return;
    m.tried = true;
    if (!m.file.empty()) m.loading = std::async(std::launch::async, load, m.file);
}

QFunctionPointer ModuleFunction(const char* name, const char* symbol) {
    Module& m = module(name);
    if (m.loading.valid())
        m.handle = m.loading.get();
    else if (!m.tried && !m.file.empty())
        m.handle = load(m.file);
    m.tried = true;
    return m.handle ? reinterpret_cast<QFunctionPointer>(::dlsym(m.handle, symbol)) : nullptr;
}

} // namespace tf
