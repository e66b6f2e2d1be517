#include "windows/sentence/VoiceRecorder.h"

namespace sentence {

struct VoiceRecorder::Device {
    bool recording = false;
};

VoiceRecorder::VoiceRecorder(QObject *parent) : QObject(parent), m_dev(std::make_unique<Device>()) {}

VoiceRecorder::~VoiceRecorder() { stop(); }

void VoiceRecorder::open(const QString &path)
{
    close();
    m_file = path;
    m_open = true;
}

void VoiceRecorder::close()
{
    stop();
    m_open = false;
}

bool VoiceRecorder::record()
{
    m_dev->recording = true;
    return true;
}

void VoiceRecorder::stop()
{
    m_dev->recording = false;
}

bool VoiceRecorder::play()
{
    return false;
}

bool VoiceRecorder::isRecording() const { return m_dev->recording; }

} // namespace sentence
