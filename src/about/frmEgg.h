#pragma once

#include "app/Navigator.h"
#include "platform/forms/Form.h"

namespace forms {
class Label;
} // namespace forms
class QLabel;

struct EggControls {
    QLabel* Image[10];
    forms::Label* Label1;
};

// The hidden picture gallery: ten pictures of one batsman and his name.
class frmEgg : public forms::FormWith<EggControls> {
    Q_OBJECT
public:
    static constexpr WindowKind Kind = WindowKind::Egg;
    explicit frmEgg(Navigator& navigator);

    static const QString kBatsman;

protected:
    void buildControls(EggControls& ui, forms::ClientArea* client,
                       forms::FormWindow& window) override;
};
