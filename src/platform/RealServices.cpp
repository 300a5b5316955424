#include "RealServices.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>

MessageAnswer QtMessageBoxes::show(const QString& text, const QString& title, MessageIcon icon,
                                   MessageButtons buttons)
{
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

void DesktopLauncher::LaunchTarget(const QString& target)
{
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

Services realServices()
{
    static QtMessageBoxes messages;
    static DesktopLauncher launcher;
    Services services;
    services.messages = &messages;
    services.launcher = &launcher;
    services.executableFolder = [] { return QCoreApplication::applicationDirPath(); };
    services.quit = [](int code) { QCoreApplication::exit(code); };
    return services;
}
