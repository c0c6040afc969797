/*
 * Lists the libical functions once, in a macro that takes another macro, and builds from that list
 * a struct with one function pointer per name. The loader in the source file runs through the same
 * list to fill the pointers by name, so the declarations and the lookups cannot drift apart.
 * Callers first ask LoadedIcal() and check for null, then call through the pointer it returned or
 * through Ical(), which dereferences the same shared table without a check of its own. Another
 * function needs only one more X(...) line, but a library without it then makes the whole load
 * fail, not just that one call.
 */
#pragma once

#include <libical/ical.h>

#include <string>

// The libical functions the calendar export uses, from the library loaded when a calendar is
// first made rather than at every start: a listing never needs it, and mapping and binding it
// costs each start about half a millisecond.
#define ZZ_ICAL_FUNCTIONS(X)                                                                                 \
    X(icalcomponent_add_component)                                                                           \
    X(icalcomponent_add_property)                                                                            \
    X(icalcomponent_as_ical_string_r)                                                                        \
    X(icalcomponent_free)                                                                                    \
    X(icalcomponent_new_valarm)                                                                              \
    X(icalcomponent_new_vcalendar)                                                                           \
    X(icalcomponent_new_vevent)                                                                              \
    X(icaldurationtype_null_duration)                                                                        \
    X(icalerror_clear_errno)                                                                                 \
    X(icalmemory_free_buffer)                                                                                \
    X(icalparameter_new_value)                                                                               \
    X(icalperiodtype_null_period)                                                                            \
    X(icalproperty_add_parameter)                                                                            \
    X(icalproperty_new_action)                                                                               \
    X(icalproperty_new_calscale)                                                                             \
    X(icalproperty_new_description)                                                                          \
    X(icalproperty_new_dtend)                                                                                \
    X(icalproperty_new_dtstamp)                                                                              \
    X(icalproperty_new_dtstart)                                                                              \
    X(icalproperty_new_prodid)                                                                               \
    X(icalproperty_new_rdate)                                                                                \
    X(icalproperty_new_recurrenceid)                                                                         \
    X(icalproperty_new_rrule)                                                                                \
    X(icalproperty_new_summary)                                                                              \
    X(icalproperty_new_transp)                                                                               \
    X(icalproperty_new_trigger)                                                                              \
    X(icalproperty_new_uid)                                                                                  \
    X(icalproperty_new_version)                                                                              \
    X(icalrecur_iterator_free)                                                                               \
    X(icalrecur_iterator_new)                                                                                \
    X(icalrecur_iterator_next)                                                                               \
    X(icalrecurrencetype_from_string)                                                                        \
    X(icaltime_from_timet_with_zone)                                                                         \
    X(icaltime_is_null_time)                                                                                 \
    X(icaltimezone_get_utc_timezone)                                                                         \
    X(icaltriggertype_from_int)

// A table of plain function pointers, null until the loader fills them. A call reads like a direct
// one with the table in front, as in Ical().icalcomponent_free(component). LoadedIcal() hands the
// table out only when every pointer was found, so code holding it need not test single members.
struct IcalLibrary {
// For icalcomponent_free this gives: decltype(&::icalcomponent_free) icalcomponent_free = nullptr.
// The leading :: is needed because the member has the same name as the global function whose type
// it takes. decltype does not evaluate its operand, so no reference to the function is left for
// the linker. The type comes from the header alone: dlsym() returns an untyped address, so the
// header must match the library that is loaded.
#define ZZ_ICAL_POINTER(name) decltype(&::name) name = nullptr;
    // Expands to one member per listed name, in the order of the list. The helper macro is
    // undefined right after, so it does not leak into files that include this header.
    ZZ_ICAL_FUNCTIONS(ZZ_ICAL_POINTER)
#undef ZZ_ICAL_POINTER
};

// The functions, loaded on the first call and kept for the life of the process; null when the
// library cannot be loaded or lacks one of them, with the reason in `error` when given.
const IcalLibrary *LoadedIcal(std::string *error = nullptr);

// The loaded functions; only for code that runs after LoadedIcal() succeeded.
inline const IcalLibrary &Ical() { return *LoadedIcal(); }
