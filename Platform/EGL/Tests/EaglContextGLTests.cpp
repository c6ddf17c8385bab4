/*
 * Exercises EaglContext against a live OpenGL ES driver, from opening the display to reading
 * pixels back. The first test makes two contexts in one group and checks that a texture made in
 * one is seen from the other. The second sizes a renderbuffer from a layer, draws two colours,
 * presents and reads the rows back. A context has to be current before GL calls are made, and
 * contexts are destroyed before the display closes.
 */
#include <gtest/gtest.h>
#include <GLES3/gl3.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include "Platform/EGL/EaglContext.h"
#include "Platform/EGL/PngReadback.h"

namespace
{
// Closes the display on every way out of a test body, including the early return of a failed
// ASSERT. The constructor uses EXPECT because ASSERT returns from the function, which a
// constructor does not allow.
struct DisplayScope
{
    DisplayScope() { EXPECT_TRUE(EaglContext::OpenDisplay(false)); }
    ~DisplayScope() { EaglContext::CloseDisplay(); }
};
}

TEST(EaglContext, ContextsKeepTheAskedApiAndShareTheirGroup)
{
    DisplayScope display;
    EaglContext* main = EaglContext::Create(kEaglAPIOpenGLES2, nullptr);
    ASSERT_NE(main, nullptr);
    EaglContext* surface = EaglContext::Create(3, main);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(main->API(), 2);
    EXPECT_EQ(surface->API(), 3);
    EXPECT_EQ(main->Sharegroup(), surface->Sharegroup());
    EXPECT_EQ(EaglContext::Create(1, nullptr), nullptr);

    ASSERT_TRUE(EaglContext::SetCurrentContext(main));
    EXPECT_EQ(EaglContext::CurrentContext(), main);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(strncmp(version, "OpenGL ES ", 10), 0) << version;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // A generated name becomes a texture only at its first bind; without this glIsTexture would be
    // false even in this context.
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Finishes the creation in this context before the other one looks at the shared name.
    glFinish();
    ASSERT_TRUE(EaglContext::SetCurrentContext(surface));
    EXPECT_TRUE(glIsTexture(texture)) << "objects of the group are seen by every context in it";

    EaglContext::SetCurrentContext(nullptr);
    EXPECT_EQ(EaglContext::CurrentContext(), nullptr);
    EaglContext::Destroy(surface);
    EaglContext::Destroy(main);
    EXPECT_EQ(EaglContext::LiveContextCount(), 0);
}

TEST(EaglContext, RenderbufferStorageFollowsTheLayerAndReadBackKeepsTheRows)
{
    DisplayScope display;
    EaglContext* context = EaglContext::Create(3, nullptr);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(EaglContext::SetCurrentContext(context));
    EaglLayer layer = {};
    // Unequal sides, so that a swapped width and height would fail the checks below.
    layer.drawableWidth = 8;
    layer.drawableHeight = 6;
    layer.colorFormat = GL_RGBA8;
    GLuint renderbuffer = 0, framebuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    ASSERT_TRUE(context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, &layer));
    GLint w = 0, h = 0, format = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &w);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &h);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &format);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 6);
    EXPECT_EQ(format, GL_RGBA8);

    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glViewport(0, 0, 8, 6);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The top half green, the bottom half red.
    glEnable(GL_SCISSOR_TEST);
    // Scissor rows count from the bottom: y 3 with height 3 covers rows 3 to 5 of 6.
    glScissor(0, 3, 8, 3);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    EXPECT_TRUE(context->PresentRenderbuffer(GL_RENDERBUFFER));
    // The present call takes no layer, yet the count rises in the layer given earlier, so that
    // layer must outlive its use by the context.
    EXPECT_EQ(layer.presents, 1u);

    // Read back bottom row first: the first row red, the last green.
    dynamic_array<uint8_t> pixels(kMemTempAlloc);
    pixels.resize_uninitialized(8 * 6 * 4);
    ASSERT_TRUE(ReadBoundFramebufferRGBA(8, 6, pixels.data()));
    EXPECT_EQ(pixels[0], 255) << "bottom row red";
    // Row 5 starts at byte 5 * 8 * 4 = 160; the green channel is byte 161.
    EXPECT_EQ(pixels[(5 * 8) * 4 + 1], 255) << "top row green";

    EXPECT_TRUE(context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, nullptr));
    uint32_t pw = 0, ph = 0;
    EXPECT_FALSE(ReadPngRGBA("/nonexistent.png", &pw, &ph, pixels));
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &renderbuffer);
    EaglContext::Destroy(context);
}
