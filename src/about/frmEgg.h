#pragma once

#include "app/Navigator.h"
#include "platform/forms/Form.h"

class Label;
class QLabel;

struct EggControls {
    QLabel* Image[10];
    Label* Label1;
};

// The hidden picture gallery: ten pictures of one batsman and his name.
class frmEgg : public FormWith<EggControls> {
    Q_OBJECT
public:
    static constexpr WindowKind Kind = WindowKind::Egg;
    explicit frmEgg(Navigator& navigator);

    static const QString kBatsman;

protected:
    void buildControls(EggControls& ui, ClientArea* client, FormWindow& window) override;
};
