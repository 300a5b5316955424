#include "RealServices.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QTime>
#include <QUrl>

#include <bit>
#include <cstdint>

MessageAnswer QtMessageBoxes::show(const QString& text, const QString& title, MessageIcon icon,
                                   MessageButtons buttons) {
    static const QMessageBox::Icon icons[] = {QMessageBox::NoIcon, QMessageBox::Question,
                                              QMessageBox::Critical, QMessageBox::Warning,
                                              QMessageBox::Information};
    const auto standard =
        buttons == MessageButtons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok;
    QMessageBox box(icons[static_cast<int>(icon)], title.isEmpty() ? kApplicationTitle : title,
                    text, standard, QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.setTextFormat(Qt::PlainText);
    if (buttons == MessageButtons::YesNo)
        box.setDefaultButton(QMessageBox::Yes);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::Ok:
        return MessageAnswer::Ok;
    default:
        return MessageAnswer::No;
    }
}

void DesktopLauncher::LaunchTarget(const QString& target) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // The target goes to xdg-open as one argument: no shell ever sees it, so an '&'
    // or a quote in an address reaches the browser whole.
    QProcess::startDetached(QStringLiteral("xdg-open"), {target});
#else
    const QUrl url = target.contains(QStringLiteral("://")) ||
                             target.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive)
                         ? QUrl(target)
                         : QUrl::fromLocalFile(target);
    QDesktopServices::openUrl(url);
#endif
}

QtSettingsStore::QtSettingsStore() = default;

QtSettingsStore::QtSettingsStore(const QString& iniFile) : iniFile_(iniFile) {}

QSettings& QtSettingsStore::store() {
    // Opened on first use, so starting the game never waits for it.
    if (!settings_) {
        if (!iniFile_.isEmpty()) {
            settings_ = std::make_unique<QSettings>(iniFile_, QSettings::IniFormat);
        } else {
            // The application name is the executable's name without its extension.
            const QString name =
                QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
            settings_ = std::make_unique<QSettings>(QSettings::UserScope, name, name);
        }
    }
    return *settings_;
}

std::optional<QString> QtSettingsStore::GetSetting(const QString& section, const QString& key) {
    const QVariant value = store().value(section + QLatin1Char('/') + key);
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

void QtSettingsStore::SaveSetting(const QString& section, const QString& key,
                                  const QString& value) {
    store().setValue(section + QLatin1Char('/') + key, value);
    store().sync();
}

bool DiskFileSystem::isOrdinaryFile(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && !info.isHidden();
}

std::optional<QByteArray> DiskFileSystem::readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return content;
}

void TimeSeededRandom::Randomize() {
    // Seconds since midnight, as a single-precision number.
    const float seconds = QTime::currentTime().msecsSinceStartOfDay() / 1000.0f;
    generator_.seed(std::bit_cast<std::uint32_t>(seconds));
}

float TimeSeededRandom::Rnd() {
    // 24 random bits scaled into [0, 1): every value is exact in a float and 1 is
    // never reached.
    return static_cast<float>(generator_() >> 8) * (1.0f / 16777216.0f);
}

Services realServices() {
    static QtMessageBoxes messages;
    static DesktopLauncher launcher;
    static QtSettingsStore settings;
    static DiskFileSystem files;
    static TimeSeededRandom random;
    Services services;
    services.messages = &messages;
    services.launcher = &launcher;
    services.settings = &settings;
    services.files = &files;
    services.random = &random;
    services.executableFolder = [] { return QCoreApplication::applicationDirPath(); };
    services.quit = [](int code) { QCoreApplication::exit(code); };
    return services;
}
