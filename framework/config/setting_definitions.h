// Definitions of the accessors that a settings table names (included by the files that define them).
#pragma once

#include "framework/config/setting_access.h"

// Turns one row of a settings table into the accessor functions of that setting. QD_SETTING_DEFINE
// pastes the row's Getter and Setter words onto a macro name, so Get and Set write out a function,
// while Custom, NoGet and NoSet write nothing. Form picks the type and the typed read or write,
// and Section the key. The limit rule is applied to what is read, never to what is stored.
#define QD_SETTING_DEFINE_GET_Get(Word, Accessor, key, Section, Form, Default, Limit)                              \
    qd_config::Form##Type QD_Get##Word##Config##Accessor()                                                         \
    {                                                                                                              \
        return qd_config::limit##Limit(qd_config::get##Form(qd_config::section##Section(), u"" #key, Default), Default); \
    }
#define QD_SETTING_DEFINE_GET_Custom(Word, Accessor, key, Section, Form, Default, Limit)
#define QD_SETTING_DEFINE_GET_NoGet(Word, Accessor, key, Section, Form, Default, Limit)
// The empty u"" joins the stringized key into one char16_t literal: Decimation becomes
// u"Decimation".
#define QD_SETTING_DEFINE_SET_Set(Word, Accessor, key, Section, Form)                    \
    bool QD_Set##Word##Config##Accessor(qd_config::Form##Type value)                     \
    {                                                                                    \
        return qd_config::set##Form(qd_config::section##Section(), u"" #key, value);     \
    }
#define QD_SETTING_DEFINE_SET_NoSet(Word, Accessor, key, Section, Form)
#define QD_SETTING_DEFINE(Word, Accessor, key, Section, Form, Default, Limit, Getter, Setter) \
    QD_SETTING_DEFINE_GET_##Getter(Word, Accessor, key, Section, Form, Default, Limit)        \
    QD_SETTING_DEFINE_SET_##Setter(Word, Accessor, key, Section, Form)
