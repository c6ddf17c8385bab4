// In place of the platform's motion manager: availability from the device facts, accelerometer samples delivered on
// a thread of its own every interval from the device's current reading, and the gyroscope's and device motion's
// latest data once their updates are started. The readings are the host's: script lines and tests set them.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

struct HostVector3
{
    double x = 0, y = 0, z = 0;
};

struct HostQuaternion
{
    double x = 0, y = 0, z = 0, w = 1;
};

struct HostDeviceMotion
{
    HostQuaternion attitude;
    HostVector3 rotationRate;
    HostVector3 userAcceleration;
    HostVector3 gravity;
};

// The device's readings the sensors report (the accelerometer's starts at rest, face up: (0, 0, -1)).
void SetHostAccelerometerReading(const HostVector3& acceleration);
HostVector3 HostAccelerometerReading();
void SetHostGyroReading(const HostVector3& rotationRate);
void SetHostDeviceMotionReading(const HostDeviceMotion& motion);
// Back to the readings at rest (tests and a new run).
void ResetHostMotionReadings();

class HostMotionManager
{
public:
    using AccelerometerHandler = std::function<void(const HostVector3& acceleration, double timestamp)>;

    HostMotionManager() = default;
    // Stops every update (the sample thread is joined before the manager is gone).
    ~HostMotionManager();
    HostMotionManager(const HostMotionManager&) = delete;
    HostMotionManager& operator=(const HostMotionManager&) = delete;

    bool accelerometerAvailable() const;
    bool gyroAvailable() const;
    bool deviceMotionAvailable() const;

    // Samples the reading every interval seconds (at least 1 ms) on the manager's sample thread and hands each to
    // handler with a timestamp in seconds of the host's monotonic clock. A second start replaces the first.
    void startAccelerometerUpdates(double interval, AccelerometerHandler handler);
    void stopAccelerometerUpdates();
    bool accelerometerActive() const;
    double accelerometerUpdateInterval() const { return m_AccelerometerInterval; }

    void startGyroUpdates(double interval);
    void stopGyroUpdates();
    void startDeviceMotionUpdates(double interval);
    void stopDeviceMotionUpdates();
    bool gyroActive() const { return m_GyroActive; }
    bool deviceMotionActive() const { return m_DeviceMotionActive; }

    // The latest data; false without any (updates not started, or the sensor absent).
    bool gyroData(HostVector3& rotationRate) const;
    bool deviceMotion(HostDeviceMotion& motion) const;

private:
    void RunSamples(double interval, AccelerometerHandler handler);

    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::thread m_SampleThread;
    bool m_StopSampling = false;
    double m_AccelerometerInterval = 0;
    bool m_GyroActive = false;
    bool m_DeviceMotionActive = false;
};
