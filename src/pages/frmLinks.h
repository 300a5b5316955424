#pragma once

#include "app/Navigator.h"
#include "platform/forms/Form.h"

#include <map>

namespace forms {
class Label;
} // namespace forms
class QLabel;
class QWidget;

struct LinksControls {
    std::map<QString, QWidget*> links; // control name -> the link
    forms::Label* Label10;
    forms::Label* lblGames;
};

// A page of cricket links: a double click on one opens its address.
class frmLinks : public forms::FormWith<LinksControls> {
    Q_OBJECT
public:
    static constexpr WindowKind Kind = WindowKind::Links;
    explicit frmLinks(Navigator& navigator);

    struct Link {
        const char* control;
        const char* address;
    };
    // Every link of the page and where it leads: the one place the addresses live.
    static const Link kLinks[16];

protected:
    void buildControls(LinksControls& ui, forms::ClientArea* client,
                       forms::FormWindow& window) override;

private:
    void Link_DblClick(const char* address);

    Navigator& nav_;
};
