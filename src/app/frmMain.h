/*
 * The main window's declaration. MainControls holds raw pointers to its controls and menu actions,
 * filled in once by buildControls. frmMain reaches them through FormWith's ui(). The click
 * handlers are private and run only through the connections made when the window is built.
 */
#pragma once

#include "Navigator.h"
#include "platform/forms/Form.h"

namespace forms {
class Label;
class PictureButton;
} // namespace forms
class QAction;
class QLabel;
class QMenu;

struct MainControls {
    QLabel* img1;
    QLabel* img2;
    forms::Label* lblWelcome;
    forms::PictureButton* SFB1;
    forms::PictureButton* SFB2;
    QMenu* mnuFile;
    QAction* mnuFileMoney;
    QAction* mnuFileLinks;
    QAction* Sep1;
    QAction* mnuFileExit;
    QMenu* mnuMatch;
    QAction* mnuMatchPlay;
    QAction* mnuMatchWC;
    QMenu* mnuHelp;
    QAction* mnuHelpHelp;
    QAction* mnuHelpAbout;
    QAction* mnuHelpReadme;
};

class frmMain : public forms::FormWith<MainControls> {
    Q_OBJECT
public:
    // This ties the class to the Main slot, so Navigator::get<frmMain>() finds it there.
    static constexpr WindowKind Kind = WindowKind::Main;
    explicit frmMain(Navigator& navigator);

    // Where the two picture buttons lead.
    static const QString kWebSite;
    static const QString kDevelopersMail;

protected:
    void buildControls(MainControls& ui, forms::ClientArea* client,
                       forms::FormWindow& window) override;
    void Form_Unload(bool& cancel) override;

private:
    void buildMenus(MainControls& ui, forms::FormWindow& window);
    bool ConfirmExit();
    bool Ask(const QString& question);

    void mnuFileMoney_Click();
    void mnuFileLinks_Click();
    void mnuFileExit_Click();
    void mnuMatchPlay_Click();
    void mnuMatchWC_Click();
    void mnuHelpHelp_Click();
    void mnuHelpAbout_Click();
    void mnuHelpReadme_Click();
    void SFB1_Click();
    void SFB2_Click();

    // A reference, so the Navigator must outlive this window.
    Navigator& nav_;
};
