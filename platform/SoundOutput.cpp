// The audio output behind SoundPlayer.h, the module tf-sound (Modules.h): Qt Multimedia and the
// audio libraries under it load with the first sound, not with the program.

#include <QAudioDevice>
#include <QCoreApplication>
#include <QHash>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

#include <filesystem>

namespace {

// The effects belong to the application object, so they go before the audio back end does.
QHash<QString, QPointer<QSoundEffect>>& effects() {
    static QHash<QString, QPointer<QSoundEffect>> map;
    return map;
}

QSoundEffect* effectFor(const char* file) {
    const QString key = QString::fromUtf8(file);
    auto it = effects().find(key);
    if (it != effects().end()) return it.value();
    QSoundEffect* effect = nullptr;
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec) && !QMediaDevices::audioOutputs().isEmpty()) {
        effect = new QSoundEffect(QCoreApplication::instance());
        effect->setSource(QUrl::fromLocalFile(key));
    }
    effects().insert(key, effect);
    return effect;
}

} // namespace

// Loads the file once (nothing when it is missing or there is no audio output).
extern "C" Q_DECL_EXPORT void tfPreloadSound(const char* file) {
    effectFor(file);
}

// A sound still loading starts as soon as it is ready; one that failed to load stays silent.
extern "C" Q_DECL_EXPORT void tfPlaySound(const char* file) {
    if (QSoundEffect* effect = effectFor(file)) effect->play();
}
