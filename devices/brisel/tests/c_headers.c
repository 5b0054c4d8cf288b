/* Both public headers included together by a plain C translation unit: a C host needs nothing else. */
#include "devices/brisel/include/api_brisel.h"
#include "devices/brisel/include/api_pellixii.h"

/* Never called: it only has to compile and link against both builds' names. */
int briselHeadersCompileAsC(void);
int briselHeadersCompileAsC(void)
{
    uint8_t major = 0, minor = 0;
    int32_t table[BRISEL_DEAD_PIXEL_ENTRIES];
    const BriselHandle handle = Brisel_OpenBoard(0);
    Brisel_GetApiVersion(&major, &minor);
    (void)table;
    (void)sizeof(&PellixII_UpdateFpgaSensor);
    return Brisel_UpdateFpgaSensor(handle, "bitstream.bit", 0) == BRISEL_BAD_ARGUMENT;
}
