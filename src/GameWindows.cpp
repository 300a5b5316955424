// The composition of the game: the one place that knows every window it has.
#include "GameWindows.h"

#include "about/frmAbout.h"
#include "about/frmEgg.h"
#include "app/Navigator.h"
#include "app/frmMain.h"
#include "app/frmMoney.h"
#include "app/frmSplash.h"
#include "match/frmMOpt.h"
#include "match/frmMatch.h"
#include "match/frmMatchType.h"
#include "match/frmResults.h"
#include "pages/frmLinks.h"
#include "pages/frmReadme.h"
#include "pages/frmWC2k3.h"

using namespace forms;

namespace {
template <class F> void add(Navigator& navigator) {
    navigator.setFactory(F::Kind, [](Navigator& nav) { return std::make_unique<F>(nav); });
}
} // namespace

void registerWindows(Navigator& navigator) {
    add<frmSplash>(navigator);
    add<frmMoney>(navigator);
    add<frmMain>(navigator);
    add<frmMatchType>(navigator);
    add<frmMOpt>(navigator);
    add<frmMatch>(navigator);
    add<frmResults>(navigator);
    add<frmAbout>(navigator);
    add<frmEgg>(navigator);
    add<frmWC2k3>(navigator);
    add<frmLinks>(navigator);
    add<frmReadme>(navigator);
}
