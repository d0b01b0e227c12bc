#include "platform/Modules.h"

#include <QLibrary>
#include <QString>

#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <string>

namespace tf {

namespace {

// Only the GUI thread comes here; a preload's thread touches nothing but its own library.
struct Module {
    std::unique_ptr<QLibrary> lib;
    std::future<void> loading;
    bool tried = false;
};

Module& module(const char* name) {
    static std::map<std::string, Module> modules;
    Module& m = modules[name];
    if (!m.lib) {
        std::error_code ec;
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        m.lib = std::make_unique<QLibrary>();
        // Without the program's own folder there is no module: a relative name would be looked up
        // from the working folder or the library path.
        if (!ec && exe.is_absolute()) {
            const std::filesystem::path file = exe.parent_path() / ModuleDir / ("lib" + std::string(name) + ".so");
            m.lib->setFileName(QString::fromStdString(file.lexically_normal().string()));
        }
    }
    return m;
}

} // namespace

void PreloadModule(const char* name) {
    Module& m = module(name);
    if (m.tried) return;
    m.tried = true;
    if (m.lib->fileName().isEmpty()) return;
    m.loading = std::async(std::launch::async, [lib = m.lib.get()] { lib->load(); });
}

QFunctionPointer ModuleFunction(const char* name, const char* symbol) {
    Module& m = module(name);
    if (m.loading.valid())
        m.loading.get();
    else if (!m.tried && !m.lib->fileName().isEmpty())
        m.lib->load();
    m.tried = true;
    return m.lib->isLoaded() ? m.lib->resolve(symbol) : nullptr;
}

} // namespace tf
