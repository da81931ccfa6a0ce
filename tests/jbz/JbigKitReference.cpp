/*
 * Wraps jbigkit so that one call codes or decodes a whole image held in byte vectors. Each call
 * sets up its own state and frees it before returning, so calls do not affect each other.
 */
#include "JbigKitReference.h"

extern "C" {
#include <jbig.h>
}

namespace jbztest {
namespace {

void AppendBytes(unsigned char* start, size_t length, void* file)
{
    // The encoder delivers its output in pieces, so each is added at the end.
    Bytes* out = static_cast<Bytes*>(file);
    out->insert(out->end(), start, start + length);
}

}  // namespace

Bytes EncodeWithJbigKit(const Bitmap& image, std::uint32_t stripeHeight)
{
    Bytes copy = image.bits;  // jbigkit may touch the plane
    unsigned char* planes[1] = {copy.data()};
    Bytes out;
    jbg_enc_state state;
    jbg_enc_init(&state, image.width, image.height, 1, planes, &AppendBytes, &out);
    jbg_enc_options(&state, 0, 0, stripeHeight, 0, 0);
    jbg_enc_out(&state);
    jbg_enc_free(&state);
    return out;
}

bool DecodeWithJbigKit(const Bytes& data, Bitmap& image, int* errorCode)
{
    jbg_dec_state state;
    jbg_dec_init(&state);
    Bytes copy = data;
    size_t consumed = 0;
    int result = jbg_dec_in(&state, copy.data(), copy.size(), &consumed);
    if (errorCode != nullptr) *errorCode = result;
    // Bytes left over after the image count as a failure too.
    bool ok = result == JBG_EOK && consumed == copy.size();
    if (ok) {
        image.width = static_cast<std::uint32_t>(jbg_dec_getwidth(&state));
        image.height = static_cast<std::uint32_t>(jbg_dec_getheight(&state));
        // The plane belongs to the decoder state, so it is copied out before the state is freed.
        const unsigned char* plane = jbg_dec_getimage(&state, 0);
        image.bits.assign(plane, plane + jbg_dec_getsize(&state));
    }
    jbg_dec_free(&state);
    return ok;
}

}  // namespace jbztest
