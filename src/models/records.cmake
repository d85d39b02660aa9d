# target_sources(qor_models PRIVATE ...) for the settings, engine, runtime and profile records
