# qor_test(NAME preferences_test ...)
