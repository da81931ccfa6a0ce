// The imaging component subset: bitmap files decoded through it, locks,
// pixel copies and the flip-rotator.
#include "TestSupport.h"

#include "base/exception/HresultError.h"
#include "base/imaging/WicBitmapUtility.h"

#include <platform/Utf8.h>

#include <gtest/gtest.h>

#include <unistd.h>

namespace rastertest {
namespace {

// Supplies an imaging factory and shortcuts for making bitmaps. m_com is declared first, so COM is
// ready before SetUp creates the factory and is released only after the factory is gone.
class ImagingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                   __uuidof(IWICImagingFactory), reinterpret_cast<void**>(&m_factory.p)),
                  S_OK);
    }
    CComPtr<IWICBitmap> FromFile(const std::string& path)
    {
        CComPtr<IWICBitmap> bitmap;
        bitmap.p = base::imaging::WicBitmapUtility::CreateFromFile(m_factory, platform::Utf8ToWide(path).c_str());
        return bitmap;
    }
    // Turns the exception into its HRESULT, so that success and failure can be compared in one
    // expression. Exceptions of other types pass through.
    HRESULT ResultOfFromFile(const std::string& path)
    {
        try {
            FromFile(path);
            return S_OK;
        } catch (const base::exception::HresultError& error) {
            return error.GetHresult();
        }
    }
    CComPtr<IWICBitmap> MakeBitmap(UINT width, UINT height)
    {
        CComPtr<IWICBitmap> bitmap;
        // EXPECT is needed here, because the ASSERT macros return without a value and do not
        // compile in a function that returns one.
        EXPECT_EQ(m_factory->CreateBitmap(width, height, GUID_WICPixelFormat32bppBGRA, WICBitmapCacheOnLoad,
                                          &bitmap.p),
                  S_OK);
        return bitmap;
    }

    ComScope m_com;
    TempDir m_dir;
    CComPtr<IWICImagingFactory> m_factory;
};

// The image consists of squares two pixels wide in two colours that differ only in green.
TEST_F(ImagingTest, PngFileDecodesToBgra)
{
    WriteFile(m_dir.File("check.png"), CheckerPng());
    CComPtr<IWICBitmap> bitmap = FromFile(m_dir.File("check.png"));
    UINT width = 0, height = 0;
    ASSERT_EQ(bitmap->GetSize(&width, &height), S_OK);
    ASSERT_EQ(width, 4u);
    ASSERT_EQ(height, 4u);
    unsigned char pixels[4 * 4 * 4];
    // Four pixels of four bytes make a stride of 16, and a null rectangle asks for the whole
    // bitmap.
    ASSERT_EQ(bitmap->CopyPixels(nullptr, 16, sizeof(pixels), pixels), S_OK);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const unsigned char* p = pixels + (y * 4 + x) * 4;
            // Halving the coordinates gives the square's position, and an even sum is a red one.
            // Pixel (3, 0) gives 1 + 0, which is odd, so its green is 0xD0. Blue comes first in
            // memory, so swapped red and blue would fail at p[0] and p[2].
            const bool red = ((x / 2) + (y / 2)) % 2 == 0;
            EXPECT_EQ(p[0], 0x10);
            EXPECT_EQ(p[1], red ? 0x10 : 0xD0);
            EXPECT_EQ(p[2], 0xE0);
            EXPECT_EQ(p[3], 0xFF);
        }
    }
}

TEST_F(ImagingTest, FilesThatAreNoBitmapsAreRefused)
{
    WriteFile(m_dir.File("bitmap.png"), CheckerPng());
    // The link points to a valid image that decodes when opened directly, so the refusal can only
    // be due to the link.
    ASSERT_EQ(symlink(m_dir.File("bitmap.png").c_str(), m_dir.File("link.png").c_str()), 0);
    WriteFile(m_dir.File("text.png"), "no image here");
    // Thirty bytes end inside the header chunk: the PNG signature takes 8 and the IHDR chunk
    // another 25, which makes 33.
    WriteFile(m_dir.File("short.png"), CheckerPng().substr(0, 30));
    EXPECT_EQ(ResultOfFromFile(m_dir.File("bitmap.png")), S_OK);
    EXPECT_TRUE(FAILED(ResultOfFromFile(m_dir.File("link.png"))));  // links are not followed
    // A missing file has to keep its own error code, so a caller can tell it from a file that
    // cannot be decoded.
    EXPECT_EQ(ResultOfFromFile(m_dir.File("missing.png")), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(FAILED(ResultOfFromFile(m_dir.File("text.png"))));
    EXPECT_TRUE(FAILED(ResultOfFromFile(m_dir.File("short.png"))));
    // A directory is refused as well.
    EXPECT_TRUE(FAILED(ResultOfFromFile(m_dir.Path())));
    try {
        base::imaging::WicBitmapUtility::CreateFromFile(nullptr, L"x");
        // Reached only if the null factory was accepted. It is reported as std::invalid_argument
        // and not as an HresultError, so ResultOfFromFile would not catch it.
        FAIL();
    } catch (const std::invalid_argument& error) {
        EXPECT_EQ(MessageOf(error), "pIWICImgFactory is null.");
    }
}

// While a write lock is held, further locks and pixel copies are refused, even those that only
// read. Once it is released they work again.
TEST_F(ImagingTest, AWriteLockIsExclusive)
{
    CComPtr<IWICBitmap> bitmap = MakeBitmap(8, 4);
    base::imaging::BandLock lock = base::imaging::WicBitmapUtility::Lock(bitmap);
    EXPECT_EQ(lock.width, 8u);
    EXPECT_EQ(lock.height, 4u);
    // Eight pixels of four bytes give 32 bytes a row, and four rows give 128.
    EXPECT_EQ(lock.stride, 32u);
    EXPECT_EQ(lock.bufferSize, 128u);
    std::memset(lock.pData, 0x5A, lock.bufferSize);
    CComPtr<IWICBitmapLock> second;
    EXPECT_EQ(bitmap->Lock(nullptr, WICBitmapLockRead, &second.p), WINCODEC_ERR_ALREADYLOCKED);
    unsigned char copy[128];
    EXPECT_EQ(bitmap->CopyPixels(nullptr, 32, sizeof(copy), copy), WINCODEC_ERR_ALREADYLOCKED);
    base::imaging::WicBitmapUtility::Unlock(lock);
    // Succeeds only after the Unlock above and shows that the bytes written through the lock
    // reached the bitmap.
    ASSERT_EQ(bitmap->CopyPixels(nullptr, 32, sizeof(copy), copy), S_OK);
    EXPECT_EQ(std::count(copy, copy + sizeof(copy), 0x5A), 128);

    // Read locks may overlap; a part of the bitmap starts at its own pixel.
    CComPtr<IWICBitmapLock> a, b;
    // Column 2, row 1, three pixels wide and two rows high. The data therefore starts one row of
    // 32 bytes plus two pixels of 4 into the bitmap, at offset 40.
    WICRect part{2, 1, 3, 2};
    ASSERT_EQ(bitmap->Lock(&part, WICBitmapLockRead, &a.p), S_OK);
    ASSERT_EQ(bitmap->Lock(nullptr, WICBitmapLockRead, &b.p), S_OK);
    UINT sizeA = 0, sizeB = 0;
    BYTE *dataA = nullptr, *dataB = nullptr;
    ASSERT_EQ(a->GetDataPointer(&sizeA, &dataA), S_OK);
    ASSERT_EQ(b->GetDataPointer(&sizeB, &dataB), S_OK);
    EXPECT_EQ(dataA, dataB + 32 + 8);
    // The size stops at the last pixel of the part: one full stride of 32 for the first row, then
    // only 3 * 4 = 12 bytes for the second.
    EXPECT_EQ(sizeA, 32u + 12u);
    CComPtr<IWICBitmapLock> writer;
    // Both read locks are still held at this point, and they keep a writer out.
    EXPECT_EQ(bitmap->Lock(nullptr, WICBitmapLockWrite, &writer.p), WINCODEC_ERR_ALREADYLOCKED);
}

TEST_F(ImagingTest, CopyPixelsChecksTheRequest)
{
    CComPtr<IWICBitmap> bitmap = MakeBitmap(8, 4);
    unsigned char buffer[256];
    // A request passes only if the rectangle lies inside the 8 by 4 bitmap, the stride covers a
    // row and the buffer holds all rows. In the last row the width times four bytes is 2^32, which
    // wraps to 0 in 32 bits, so the range check must not rely on such a product.
    struct Case {
        WICRect rect;
        UINT stride, size;
        HRESULT expected;
    } cases[] = {
        {{0, 0, 8, 4}, 32, 128, S_OK},
        {{0, 0, 8, 4}, 32, 127, E_INVALIDARG},   // buffer one byte short
        {{0, 0, 8, 4}, 28, 256, E_INVALIDARG},   // stride below a row
        {{6, 0, 3, 1}, 12, 256, E_INVALIDARG},   // past the right edge
        {{0, 3, 1, 2}, 4, 256, E_INVALIDARG},    // past the bottom
        {{-1, 0, 1, 1}, 4, 256, E_INVALIDARG},
        {{0, 0, 0, 1}, 4, 256, E_INVALIDARG},
        {{7, 3, 1, 1}, 4, 4, S_OK},
        {{0, 0, 0x40000000, 0x40000000}, 0xFFFFFFFF, 256, E_INVALIDARG},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bitmap->CopyPixels(&c.rect, c.stride, c.size, buffer), c.expected)
            << c.rect.X << "," << c.rect.Y << " " << c.rect.Width << "x" << c.rect.Height;
}

TEST_F(ImagingTest, BandsPassTheFlipRotatorUnturned)
{
    CComPtr<IWICBitmap> source = MakeBitmap(5, 3);
    {
        base::imaging::BandLock lock = base::imaging::WicBitmapUtility::Lock(source);
        // Multiplying by an odd number keeps all 60 bytes distinct even after wrapping to a byte,
        // so a moved pixel cannot go unnoticed.
        for (UINT i = 0; i < lock.bufferSize; ++i) lock.pData[i] = BYTE(i * 7);
        // The lock has to be released before the source is read, as a write lock also blocks
        // CopyPixels.
        base::imaging::WicBitmapUtility::Unlock(lock);
    }
    // Different values for the two axes reveal a swap on the way through the rotator.
    source->SetResolution(600, 300);
    CComPtr<IWICBitmapFlipRotator> rotator;
    ASSERT_EQ(m_factory->CreateBitmapFlipRotator(&rotator.p), S_OK);
    UINT width = 0, height = 0;
    EXPECT_EQ(rotator->GetSize(&width, &height), WINCODEC_ERR_NOTINITIALIZED);
    // Turning is refused, and the refusal must leave the rotator able to be initialized again on
    // the next line.
    EXPECT_EQ(rotator->Initialize(source, WICBitmapTransformRotate90), WINCODEC_ERR_UNSUPPORTEDOPERATION);
    ASSERT_EQ(rotator->Initialize(source, WICBitmapTransformRotate0), S_OK);
    // Without a cache the bitmap shares the source's pixels (a band is never
    // copied just to pass the rotator); with one it holds a copy of its own.
    const struct {
        WICBitmapCreateCacheOption option;
        bool shares;
    } cases[] = {{WICBitmapNoCache, true}, {WICBitmapCacheOnDemand, false}, {WICBitmapCacheOnLoad, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.option));
        CComPtr<IWICBitmap> copy;
        ASSERT_EQ(m_factory->CreateBitmapFromSource(rotator, c.option, &copy.p), S_OK);
        ASSERT_EQ(copy->GetSize(&width, &height), S_OK);
        EXPECT_EQ(width, 5u);
        EXPECT_EQ(height, 3u);
        double dpiX = 0, dpiY = 0;
        ASSERT_EQ(copy->GetResolution(&dpiX, &dpiY), S_OK);
        EXPECT_EQ(dpiX, 600);
        EXPECT_EQ(dpiY, 300);
        unsigned char a[60], b[60];
        ASSERT_EQ(source->CopyPixels(nullptr, 20, 60, a), S_OK);
        ASSERT_EQ(copy->CopyPixels(nullptr, 20, 60, b), S_OK);
        EXPECT_EQ(0, std::memcmp(a, b, 60));
        const unsigned char before = a[0];
        base::imaging::BandLock lock = base::imaging::WicBitmapUtility::Lock(copy);
        // Inverting all bits is certain to change the byte, whatever it was. If the source then
        // shows the change, both bitmaps use the same pixels.
        lock.pData[0] = BYTE(before ^ 0xFF);
        base::imaging::WicBitmapUtility::Unlock(lock);
        ASSERT_EQ(source->CopyPixels(nullptr, 20, 60, a), S_OK);
        EXPECT_EQ(a[0] != before, c.shares);
        // Puts the byte back, so the next option starts from the same source. Where the copy has
        // its own pixels this changes nothing.
        lock = base::imaging::WicBitmapUtility::Lock(source);
        lock.pData[0] = before;
        base::imaging::WicBitmapUtility::Unlock(lock);
    }
}

}  // namespace
}  // namespace rastertest
