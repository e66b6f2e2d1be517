#pragma once
#include "platform/Forms.h"

// The sign-in window.
class Form4 : public VbForm {
    Q_OBJECT
public:
    explicit Form4(QWidget *parent = nullptr);
    void formLoad() override;
};
