#pragma once
#include "support/PrivateSoundServer.h"
#include "platform/audio/DeviceAudio.h"

#include <QtTest>

namespace testsupport {

// The main() of a test of the sound loops against a server of its own
// (`server` points at it while the test runs): the server is there before
// the test object and after it, and every player is stopped before the
// server goes, so that no sound loop outlives its server.
template <class Application, class Test>
int runAgainstPrivateServer(int argc, char **argv, PrivateSoundServer *&server)
{
    Application app(argc, argv);
    PrivateSoundServer own;
    server = &own;
    Test test;
    const int rc = QTest::qExec(&test, argc, argv);
    platform::DeviceAudioOutput::stopAll();
    server = nullptr;
    return rc;
}

} // namespace testsupport
