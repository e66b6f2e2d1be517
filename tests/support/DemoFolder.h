#pragma once
#include <QString>

// The demo program folder that data/build-demo.sh makes, for the tests that
// work on the real demo course. CTest builds it once before them (the
// fixture "demo" names it in JUDOU_DEMO_FOLDER); a test program run on its
// own builds it into a temporary folder of its run.
namespace testsupport {

// The built folder (read only: work on a copy), or "" with `why` set when
// it could not be built.
QString DemoFolder(QString *why = nullptr);

// A full copy of the demo folder at `target` (which must not exist yet);
// false with `why` when it could not be made.
bool CopyDemoFolder(const QString &target, QString *why = nullptr);

} // namespace testsupport
