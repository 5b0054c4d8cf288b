// Numbered registers a client application keeps in the store, private to its client code.
#pragma once

#include <cstdint>

// Section "Private\Client%08X", value "QReg%04X", in the versioned key; user hive first, then the
// machine hive, else the default. Texts are the host's 8-bit code-page texts.
void QD_ReadPrivateRegisterDword(uint32_t& value, uint32_t client, uint16_t reg, uint32_t defaultValue);
void QD_ReadPrivateRegisterBool(uint8_t& value, uint32_t client, uint16_t reg, uint8_t defaultValue);
// A text that does not fit `size` bytes with its terminating zero, or holds a character the code
// page lacks, gives an empty text.
void QD_ReadPrivateRegisterString(char* buffer, uint16_t size, uint32_t client, uint16_t reg,
                                  const char* defaultValue = nullptr);
// Each write answers whether the value was stored (a failure is also logged).
bool QD_WritePrivateRegisterDword(uint32_t value, uint32_t client, uint16_t reg);
bool QD_WritePrivateRegisterBool(uint8_t value, uint32_t client, uint16_t reg);
bool QD_WritePrivateRegisterString(const char* value, uint32_t client, uint16_t reg);
