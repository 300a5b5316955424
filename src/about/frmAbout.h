#pragma once

#include <optional>

#include "app/Navigator.h"
#include "platform/forms/Form.h"

namespace forms {
class GraphicalButton;
class Label;
class PictureButton;
} // namespace forms
class QLabel;
class QWidget;

struct AboutControls {
    forms::Label* lblTitle;
    forms::Label* lblVersion;
    forms::Label* lblDescription;
    forms::Label* lblD1;
    forms::Label* lblD2;
    forms::Label* lblPhoto1;
    forms::Label* lblPhoto2;
    forms::Label* lblFree;
    QWidget* Line1;
    QWidget* Line1White;
    forms::Label* lblDisclaimer;
    forms::PictureButton* cmdOK;
    forms::GraphicalButton* cmdSysInfo;
    forms::GraphicalButton* cmdOKi;
    QLabel* picIcon;
};

class frmAbout : public forms::FormWith<AboutControls> {
    Q_OBJECT
public:
    static constexpr WindowKind Kind = WindowKind::About;
    explicit frmAbout(Navigator& navigator);

    // Finds the system information program and starts it, or says it is unavailable.
    void StartSysInfo();

    // Where the credit labels and the hidden codes lead.
    static const QString kDeveloperMail;
    static const QString kPhotoMail;
    static const QString kMakerHomePage;
    static const QString kMakerOtherProgram;
    static const QString kBestCricketGame;
    static const QString kPreferredCricketGame;
    static const QString kCredits;

protected:
    void buildControls(AboutControls& ui, forms::ClientArea* client,
                       forms::FormWindow& window) override;
    void Form_Load() override;

private:
    void cmdOK_Click();
    void cmdSysInfo_Click();
    void lblD2_Click();
    void lblPhoto2_DblClick();
    void unavailable();
    // Where the registry says the system information program is; nothing when it does
    // not say, or names a folder without it. Throws std::invalid_argument for an empty
    // value, as the registry reader does.
    std::optional<QString> sysInfoProgram();

    Navigator& nav_;
};
