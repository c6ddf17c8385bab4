/*
 * Stores the simulated sensor readings in one shared place under a lock and lets motion managers
 * hand them out. Accelerometer readings are pushed: a manager's own thread calls the handler at a
 * fixed interval until stopped. Gyro and device motion readings are pulled by the caller, and only
 * while the matching updates are on. The device facts decide which sensors can be started.
 */
#include "Platform/Host/HostMotionManager.h"

#include <algorithm>
#include <chrono>

#include "Platform/Host/HostDevice.h"

namespace
{
struct Readings
{
    std::mutex mutex;
    // The platform reports -1 g on z for a device lying still with its face up, so that is the
    // reading until one is set.
    HostVector3 acceleration{0, 0, -1};
    HostVector3 rotationRate;
    HostDeviceMotion motion;
};

Readings& TheReadings()
{
    static Readings readings;
    return readings;
}

double MonotonicSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}

void SetHostAccelerometerReading(const HostVector3& acceleration)
{
    std::lock_guard<std::mutex> lock(TheReadings().mutex);
    TheReadings().acceleration = acceleration;
}

HostVector3 HostAccelerometerReading()
{
    std::lock_guard<std::mutex> lock(TheReadings().mutex);
    return TheReadings().acceleration;
}

void SetHostGyroReading(const HostVector3& rotationRate)
{
    std::lock_guard<std::mutex> lock(TheReadings().mutex);
    TheReadings().rotationRate = rotationRate;
}

void SetHostDeviceMotionReading(const HostDeviceMotion& motion)
{
    std::lock_guard<std::mutex> lock(TheReadings().mutex);
    TheReadings().motion = motion;
}

void ResetHostMotionReadings()
{
    std::lock_guard<std::mutex> lock(TheReadings().mutex);
    TheReadings().acceleration = HostVector3{0, 0, -1};
    TheReadings().rotationRate = HostVector3{};
    TheReadings().motion = HostDeviceMotion{};
}

HostMotionManager::~HostMotionManager()
{
    stopGyroUpdates();
    stopDeviceMotionUpdates();
    // The sampling thread works on this object, so it must have ended before the members are
    // destroyed.
    stopAccelerometerUpdates();
}

bool HostMotionManager::accelerometerAvailable() const
{
    return HostDevice().accelerometerAvailable;
}

bool HostMotionManager::gyroAvailable() const
{
    return HostDevice().gyroAvailable;
}

bool HostMotionManager::deviceMotionAvailable() const
{
    return HostDevice().deviceMotionAvailable;
}

void HostMotionManager::startAccelerometerUpdates(double interval, AccelerometerHandler handler)
{
    // An earlier thread must be joined first, since assigning over a joinable std::thread
    // terminates the program. This also means that a start refused below still ends the earlier
    // sampling.
    stopAccelerometerUpdates();
    if (!accelerometerAvailable() || !handler)
        return;
    // Caps the rate at 1000 samples a second; with an interval of zero the thread would never wait
    // between samples.
    interval = std::max(interval, 0.001);
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_StopSampling = false;
    m_AccelerometerInterval = interval;
    m_SampleThread = std::thread([this, interval, handler = std::move(handler)] { RunSamples(interval, handler); });
}

void HostMotionManager::RunSamples(double interval, AccelerometerHandler handler)
{
    const auto step = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(interval));
    // The first sample is due one interval after the start, not at once.
    auto next = std::chrono::steady_clock::now() + step;
    std::unique_lock<std::mutex> lock(m_Mutex);
    while (!m_StopSampling)
    {
        // True means a stop was asked for, which cuts the wait short; a plain timeout gives false
        // and goes on to the sample.
        if (m_Wake.wait_until(lock, next, [this] { return m_StopSampling; }))
            break;
        // Counting from the planned time rather than from now avoids drift: at 0.1 s, samples are
        // due at 0.1, 0.2 and 0.3 even when the handler takes 0.03. After a handler that overran,
        // the late samples follow without a wait.
        next += step;
        // The handler runs without the manager's lock, so it may take its own (the player's sample mutex).
        lock.unlock();
        handler(HostAccelerometerReading(), MonotonicSeconds());
        lock.lock();
    }
}

void HostMotionManager::stopAccelerometerUpdates()
{
    {
        // The flag changes under the mutex so that the thread cannot miss the wake between its
        // check and its wait. The block ends before the join because the thread needs this mutex
        // to finish.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_StopSampling = true;
        m_AccelerometerInterval = 0;
    }
    m_Wake.notify_all();
    // Waits for a running handler to return. It must therefore not be called from the handler, as
    // a thread cannot join itself, nor while holding a lock the handler takes.
    if (m_SampleThread.joinable())
        m_SampleThread.join();
}

bool HostMotionManager::accelerometerActive() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_SampleThread.joinable() && !m_StopSampling;
}

void HostMotionManager::startGyroUpdates(double)
{
    // The interval is ignored because readings are fetched on demand. Without a gyro in the device
    // facts this stays off and gyroData answers false.
    m_GyroActive = gyroAvailable();
}

void HostMotionManager::stopGyroUpdates()
{
    m_GyroActive = false;
}

void HostMotionManager::startDeviceMotionUpdates(double)
{
    m_DeviceMotionActive = deviceMotionAvailable();
}

void HostMotionManager::stopDeviceMotionUpdates()
{
    m_DeviceMotionActive = false;
}

bool HostMotionManager::gyroData(HostVector3& rotationRate) const
{
    if (!m_GyroActive)
        return false;
    std::lock_guard<std::mutex> lock(TheReadings().mutex);
    rotationRate = TheReadings().rotationRate;
    return true;
}

bool HostMotionManager::deviceMotion(HostDeviceMotion& motion) const
{
    // On false the caller's `motion` is left untouched.
    if (!m_DeviceMotionActive)
        return false;
    std::lock_guard<std::mutex> lock(TheReadings().mutex);
    motion = TheReadings().motion;
    return true;
}
