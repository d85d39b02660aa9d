# qor_test(NAME models_test ...)
