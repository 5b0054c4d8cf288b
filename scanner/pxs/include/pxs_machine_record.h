/* The machine record a host gives the first-generation Pellix plug-in's CN_INITIALISE: the axes of
   the machine the control unit's driver moves, and the folder that holds that driver. C layout. */
#ifndef QUENDA_PXS_MACHINE_RECORD_H
#define QUENDA_PXS_MACHINE_RECORD_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define CN_MACHINE_AXES 8
#define CN_DRIVER_FOLDER_SIZE 260

/* Every array holds one entry per axis 0 to 7; the tables A to F and the axis bytes are the unit's
   driver's own and are passed on unchanged. */
typedef struct CNMachineRecord {
    uint8_t axisKind[CN_MACHINE_AXES];     /* 1: the axis gets its start speed at initialisation */
    uint8_t axisBytes[CN_MACHINE_AXES];
    double axisTableA[CN_MACHINE_AXES];
    uint8_t axisChannel[CN_MACHINE_AXES];  /* host channel 0 to 7 (others refused), mapped to the unit's */
    int32_t axisEnabled[CN_MACHINE_AXES];  /* non-zero: the axis is in use */
    double axisTableB[CN_MACHINE_AXES];
    double axisTableC[CN_MACHINE_AXES];
    double axisTableD[CN_MACHINE_AXES];
    double axisTableE[CN_MACHINE_AXES];
    double axisTableF[CN_MACHINE_AXES];
    double axisSpeed[CN_MACHINE_AXES];     /* start speed of each axis of kind 1 */
    /* The driver's folder below the toolkit's versioned data folder: one plain name (no separator,
       no ".."), 8-bit text, zero-terminated within the field. */
    char driverFolder[CN_DRIVER_FOLDER_SIZE];
} CNMachineRecord;

/* The host callback of CN_INITIALISE: `current` holds the eight coordinates the unit reported,
   `preset` eight zeros that the host overwrites with the coordinates to preset. */
typedef void (*CNPresetCallback)(const double* current, double* preset);

#ifdef __cplusplus
}
#endif

#endif
