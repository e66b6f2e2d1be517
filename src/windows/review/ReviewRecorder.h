#pragma once
#include "platform/Forms.h"

// The review recorder. Loading it records the lesson the main window names
// (its book number Label5 and lesson title Label1) in the user's
// "review.sim" with six review dates, when that lesson isn't recorded yet,
// and hides the main window. Its callers load it and unload it at once; it
// is never shown.
class ReviewRecorder : public VbForm {
    Q_OBJECT
public:
    explicit ReviewRecorder(QWidget *parent = nullptr);
    void formLoad() override;

    // Loads and unloads the recorder: what the lesson chooser's load and the
    // main window's exit do.
    static void RecordCurrentLesson();
};
