#include "windows/sentence/VoiceRecorder.h"
#include "platform/audio/MultimediaControl.h"

namespace sentence {

struct VoiceRecorder::Device {
    platform::MultimediaControl control;
    // A take was started and not stopped: known from the commands given,
    // whatever the device made of them, so it can always be stopped.
    bool recording = false;
};

VoiceRecorder::VoiceRecorder(QObject *parent) : QObject(parent), m_dev(std::make_unique<Device>())
{
    connect(&m_dev->control, &platform::MultimediaControl::recordingFailed, this, &VoiceRecorder::reportFailure);
    connect(&m_dev->control, &platform::MultimediaControl::recordingOpened, this, [this] {
        if (isRunning()) emit running();
    });
}

VoiceRecorder::~VoiceRecorder()
{
    // The input must be stopped before the sound system goes.
    m_dev->control.setCommand(QStringLiteral("stop"));
    m_dev->control.setCommand(QStringLiteral("close"));
}

void VoiceRecorder::open(const QString &path)
{
    platform::MultimediaControl &c = m_dev->control;
    c.setDeviceType(QStringLiteral("WaveAudio"));
    c.setCommand(QStringLiteral("close"));
    c.setFileName(path);
    c.setCommand(QStringLiteral("open"));
    m_dev->recording = false;
    m_file = path;
    m_open = c.isOpen();
}

void VoiceRecorder::close()
{
    m_dev->control.setCommand(QStringLiteral("stop"));
    m_dev->control.setCommand(QStringLiteral("close"));
    m_dev->recording = false;
    m_open = false;
}

bool VoiceRecorder::record()
{
    // A freshly opened device: the previous take is dropped.
    open(m_file);
    m_dev->recording = true;
    m_dev->control.setCommand(QStringLiteral("record"));
    if (m_dev->control.error() == platform::AudioError::None) return true;
    reportFailure();
    return false;
}

void VoiceRecorder::reportFailure()
{
    m_dev->recording = false;
    emit failed(m_dev->control.soundProblem(), m_dev->control.errorMessage());
}

void VoiceRecorder::stop()
{
    m_dev->control.setCommand(QStringLiteral("stop"));
    m_dev->recording = false;
}

bool VoiceRecorder::play()
{
    m_dev->control.setFrom(0);
    m_dev->control.setCommand(QStringLiteral("play"));
    return m_dev->control.error() == platform::AudioError::None;
}

bool VoiceRecorder::isRecording() const { return m_dev->recording; }

bool VoiceRecorder::isRunning() const { return m_dev->recording && m_dev->control.isRecordingOpen(); }

} // namespace sentence
