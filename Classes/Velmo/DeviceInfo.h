// Facts about the device for the player and the engine. Strings are NUL-terminated copies the
// shell owns and keeps (callers never free them); each answer is computed once, except the
// advertising identifier, which is asked again at every call.
#pragma once

const char* DeviceVendorIdentifier();
const char* DeviceVendorIdentifierCached();
const char* DeviceAdvertisingIdentifier();
bool DeviceAdvertisingTrackingEnabled();
const char* DeviceName();
const char* DeviceSystemName();
const char* DeviceSystemVersion();
const char* DeviceModel();
int DeviceProcessorCount();
const char* DevicePreferredLanguage();
unsigned DeviceGeneration();
bool DeviceSupportsStylus();
// The host has no motion manager, so no gyroscope.
bool DeviceHasGyroscope();
float DeviceDPI();

// The generation code of a hardware model and the density of a generation (the rules behind
// DeviceGeneration and DeviceDPI).
unsigned DeviceGenerationForModel(const char* model);
float DeviceDPIForGeneration(unsigned generation);

// Forgets every cached answer (tests and a new device file).
void ResetDeviceInfoCaches();
// Where the vendor identifier is kept (the application's library folder).
void SetVendorIdentifierFolder(const char* folder);
