#include "platform/SoundPlayer.h"

#include <QCoreApplication>
#include <QAudioDevice>
#include <QHash>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

namespace tf {

namespace {

// The effects belong to the application object, so they go before the audio back end does.
QHash<QString, QPointer<QSoundEffect>>& effects() {
    static QHash<QString, QPointer<QSoundEffect>> map;
    return map;
}

QSoundEffect* effectFor(const std::filesystem::path& file) {
    const QString key = QString::fromStdString(file.string());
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

void PreloadSound(const std::filesystem::path& file) {
    if (!PlaySoundHook) effectFor(file);
}

void PlaySoundFile(const std::filesystem::path& file) {
    if (PlaySoundHook) {
        PlaySoundHook(file);
        return;
    }
    // A sound still loading starts as soon as it is ready; one that failed to load stays silent.
    if (QSoundEffect* effect = effectFor(file)) effect->play();
}

} // namespace tf
