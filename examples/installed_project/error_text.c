/* Linked against the installed libQuendaCore: an error text, and a bogus window refused with error 41. */
#include <stdio.h>
#include <string.h>

#include <quenda_core.h>
#include <quenda_host.h>

static void ignore(unsigned char code, void* data, int32_t size)
{
    (void)code;
    (void)data;
    (void)size;
}

int main(void)
{
    int bogus = 0;
    char version[20];
    const int refused = !QD_InitQUENDA(&bogus, 9, "none.cal", version, ignore, 1, "US", 0) &&
                        QD_GetLastErrorCode() == QD_ERR_INTERNAL_ERROR;
    const int text = strcmp(QD_GetLastErrorString(QD_ERR_BAD_PARAMETER), "Bad parameter.") == 0;
    printf("bogus window %s, error text %s\n", refused ? "refused" : "ACCEPTED", text ? "right" : "WRONG");
    return refused && text ? 0 : 1;
}
