/* API_TriECU: C interface of the TriECU encoder board library (UDP registers and encoder records). */
#ifndef API_TRIECU_H
#define API_TRIECU_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define TRIECU_API __attribute__((visibility("default")))
#else
#define TRIECU_API
#endif

/* Results of the functions that return int32_t (0 or more is success). */
#define TRIECU_OK 0
#define TRIECU_FAILED (-1)       /* send or receive failure, nothing available or time-out */
#define TRIECU_BAD_REPLY (-3)    /* a reply of the wrong size, code or register */
#define TRIECU_BAD_ARGUMENT (-4) /* null context, a context other than the open one, or a bad argument */

/*
 * One board per process. Settings, read from the environment at QuendaTrivEcu_Open:
 *   QUENDA_TRIECU_ADDRESS       the board's address (dotted quad); default: the
 *                               address given to QuendaTrivEcu_Open
 *   QUENDA_TRIECU_COMMAND_PORT  replaces the command port argument (plug-in: 47872)
 *   QUENDA_TRIECU_DATA_PORT     replaces the data port argument (plug-in: 1025)
 * Datagrams from any other sender than the board are dropped and counted.
 */
typedef struct TrivEcuContext TrivEcuContext;

/* One encoder record (64 bytes, host byte order); a count is (int64_t)(high << 32 | low). */
typedef struct TrivEcuCoderRecord {
    uint32_t status;
    uint32_t triggerCounter;
    struct {
        uint32_t high;
        uint32_t low;
    } counts[6];
    uint8_t input;  /* the consumer's position flag */
    uint8_t second; /* second trailing byte */
    uint8_t unused[6];
} TrivEcuCoderRecord;

TRIECU_API TrivEcuContext* QuendaTrivEcu_Open(const char* address, uint16_t commandPort, uint16_t dataPort,
                                              uint32_t sendTimeoutMs, uint32_t receiveTimeoutMs);
/* Switches the board to mode 0 and frees the context: 0; TRIECU_BAD_ARGUMENT for null; TRIECU_FAILED for
   a context that is not the open one (already closed, say) or when mode 0 is refused (the board then
   stays open). */
TRIECU_API int32_t QuendaTrivEcu_Close(TrivEcuContext* c);
/* 1 when the command socket has no pending error, else 0 (also for a null or stale context): a state, not a result code. */
TRIECU_API int32_t QuendaTrivEcu_GetStatus(TrivEcuContext* c);
TRIECU_API int32_t QuendaTrivEcu_GetVersions(TrivEcuContext* c, uint16_t* software, uint16_t* firmware, uint32_t* board, uint16_t* library);
TRIECU_API int32_t QuendaTrivEcu_GetInput(TrivEcuContext* c, uint8_t* inputs);
TRIECU_API int32_t QuendaTrivEcu_SetOutput(TrivEcuContext* c, uint8_t outputs);
TRIECU_API int32_t QuendaTrivEcu_SetCodersInitializationDone(TrivEcuContext* c);
TRIECU_API int32_t QuendaTrivEcu_IsCodersInitializationDone(TrivEcuContext* c, uint8_t* done);
TRIECU_API int32_t QuendaTrivEcu_SetTriggerSignal(TrivEcuContext* c, uint8_t polarity, uint32_t duration);
TRIECU_API int32_t QuendaTrivEcu_GetCoderFilter(TrivEcuContext* c, uint8_t* coderFilter, uint8_t* second);
TRIECU_API int32_t QuendaTrivEcu_SetCoderFilter(TrivEcuContext* c, uint8_t coderFilter, uint8_t second);
TRIECU_API int32_t QuendaTrivEcu_GetCoders(TrivEcuContext* c, uint32_t high[6], uint32_t low[6]);
TRIECU_API int32_t QuendaTrivEcu_SetCoders(TrivEcuContext* c, const uint32_t high[6], const uint32_t low[6]);
TRIECU_API int32_t QuendaTrivEcu_GetBufferedData(TrivEcuContext* c, TrivEcuCoderRecord* record);
TRIECU_API int32_t QuendaTrivEcu_GetNbBufferedData(TrivEcuContext* c);
TRIECU_API int32_t QuendaTrivEcu_ResetBuffer(TrivEcuContext* c);
TRIECU_API int32_t QuendaTrivEcu_SetMode(TrivEcuContext* c, uint8_t mode);
TRIECU_API int32_t QuendaTrivEcu_GetPowerState(TrivEcuContext* c, uint8_t* on);
TRIECU_API int32_t QuendaTrivEcu_SetPowerState(TrivEcuContext* c, uint8_t on);

#ifdef __cplusplus
}
#endif

#endif
