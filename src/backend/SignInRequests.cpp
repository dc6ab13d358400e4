/*
 * Collects the device details once and copies them into sign-in bodies, and turns a login type
 * into its text. SetDevice has to run before a body is visited, or its device members are still
 * empty.
 */
#include "backend/SignInRequests.h"

#include "platform/Device.h"

namespace zentari {

DeviceMembers DeviceMembers::Read() {
    DeviceMembers device;
    // Set before the null check, so the memory stays a decimal number even without device
    // services.
    device.deviceRam = "0";
    DeviceServices* services = DeviceServices::instance;
    if (!services) return device;
    device.deviceId = services->UniqueDeviceId();
    device.deviceName = services->DeviceName();
    device.deviceOs = services->OperatingSystem();
    device.deviceRam = std::to_string(services->SystemMemoryMB());
    // Copies the name, so it must come after deviceName is filled.
    device.deviceModel = device.deviceName;
    device.deviceProcessor = services->Processor();
    return device;
}

std::string LoginTypeName(LoginType type) {
    switch (type) {
        case LoginType::custom: return "custom";
        case LoginType::facebook: return "facebook";
        case LoginType::google: return "google";
    }
    // Reached only by a value outside the three enumerators.
    return "custom";
}

void RegistrationData::SetDevice(const DeviceMembers& device) {
    deviceId = device.deviceId;
    deviceName = device.deviceName;
    deviceOs = device.deviceOs;
    deviceRam = device.deviceRam;
    deviceModel = device.deviceModel;
    deviceProcessor = device.deviceProcessor;
}

// Leaves email, password and LoginType untouched.
void UpdateDeviceIdData::SetDevice(const DeviceMembers& device) {
    deviceId = device.deviceId;
    deviceName = device.deviceName;
    deviceOs = device.deviceOs;
    deviceRam = device.deviceRam;
    deviceModel = device.deviceModel;
    deviceProcessor = device.deviceProcessor;
}

}  // namespace zentari
