# The key text of the currency cipher. Saved currencies are enciphered with it, so once saves
# exist it is fixed: another value makes every saved currency read as noise. It only keeps
# the values from casual editing of the save; it protects nothing.
#
# Also runs as a script (cmake -DSW_CURRENCY_KEY=... -P CurrencyKey.cmake) to check a value.
set(SW_CURRENCY_KEY "Kq7Rw2Nz8Vt4Lm6Xc3Bh9Jp5Fd1Gs0Ya" CACHE STRING
    "Key text of the currency cipher: 32 ASCII letters and digits; never change it once saves exist")

function(sw_check_currency_key key)
    string(LENGTH "${key}" length)
    if(NOT length EQUAL 32 OR NOT key MATCHES "^[A-Za-z0-9]+$")
        message(FATAL_ERROR "SW_CURRENCY_KEY must be 32 ASCII letters and digits; got \"${key}\" "
            "(${length} characters)")
    endif()
endfunction()

sw_check_currency_key("${SW_CURRENCY_KEY}")
