/*
 * Sends each sound request to the test hook when one is set, or else to a function looked up by
 * name in the sound module. It also starts loading that module at the user's first mouse or key
 * press, through an application-wide event filter. That filter removes and deletes itself on the
 * first press.
 */
#include "platform/SoundPlayer.h"

#include "platform/Modules.h"

#include <QCoreApplication>
#include <QEvent>

namespace tf {

namespace {

constexpr const char* SoundModule = "tf-sound";

// Without the sound module the program stays silent.
void callSoundModule(const char* function, const std::filesystem::path& file) {
    using Call = void (*)(const char*);
    if (auto call = reinterpret_cast<Call>(ModuleFunction(SoundModule, function))) call(file.c_str());
}

class FirstPress : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress) {
            PreloadModule(SoundModule);
            // Removing the filter first means no later event reaches it. deleteLater puts off the
            // deletion because the object is still inside its own eventFilter call.
            QCoreApplication::instance()->removeEventFilter(this);
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void PreloadSound(const std::filesystem::path& file) {
    if (!PlaySoundHook) callSoundModule("tfPreloadSound", file);
}

void PlaySoundFile(const std::filesystem::path& file) {
    if (PlaySoundHook)
        PlaySoundHook(file);
    else
        callSoundModule("tfPlaySound", file);
}

void PrepareSoundAtFirstPress() {
    QCoreApplication::instance()->installEventFilter(new FirstPress(QCoreApplication::instance()));
}

} // namespace tf
