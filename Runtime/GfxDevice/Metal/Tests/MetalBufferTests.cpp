// The Metal device's buffers: a buffer asked for with no size is reported and is a usable buffer of one byte;
// writes outside a buffer are refused.
#include <cstring>
#include "Runtime/GfxDevice/Metal/Tests/MetalDeviceTestSupport.h"

namespace
{
using metal_device_test::MetalDeviceTest;

class MetalBuffers : public MetalDeviceTest
{
};

TEST_F(MetalBuffers, ABufferOfNoSizeIsReportedAndHoldsOneByte)
{
    GfxBufferDesc desc;
    desc.size = 0;
    desc.target = 1;
    metal_device_test::Console().clear();
    GfxBuffer* buffer = device->CreateBuffer(desc, nullptr, 0);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(metal_device_test::Console(), "Metal: buffer with 0 size was requested\n");
    EXPECT_EQ(buffer->GetSize(), 1u);
    uint8_t* byte = static_cast<uint8_t*>(device->BeginBufferWrite(buffer, 0, 1));
    ASSERT_NE(byte, nullptr);
    *byte = 7;
    device->EndBufferWrite(buffer, 1);
    EXPECT_EQ(device->BeginBufferWrite(buffer, 0, 2), nullptr);
    EXPECT_EQ(device->BeginBufferWrite(buffer, 2, 0), nullptr);
    device->DeleteBuffer(buffer);
}

TEST_F(MetalBuffers, ABufferStartsWithItsInitialBytes)
{
    const uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    GfxBufferDesc desc;
    desc.size = sizeof(bytes);
    desc.target = 2;
    metal_device_test::Console().clear();
    GfxBuffer* buffer = device->CreateBuffer(desc, bytes, 0);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(metal_device_test::Console(), "");
    const uint8_t* contents = static_cast<const uint8_t*>(device->BeginBufferWrite(buffer, 0, sizeof(bytes)));
    ASSERT_NE(contents, nullptr);
    EXPECT_EQ(memcmp(contents, bytes, sizeof(bytes)), 0);
    device->DeleteBuffer(buffer);
}
}  // namespace
