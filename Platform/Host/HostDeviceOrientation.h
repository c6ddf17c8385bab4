// In place of the device's orientation notifications: whether the device posts them. Begin and end nest, as on
// the platform: the device posts until every begin has had its end.
#pragma once

bool HostDeviceIsGeneratingOrientationNotifications();
void HostDeviceBeginGeneratingOrientationNotifications();
void HostDeviceEndGeneratingOrientationNotifications();
