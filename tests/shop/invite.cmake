# Gift cards, invitations and commissions without a window.
qor_test(NAME invite_test SOURCES invite_test.cpp DEPS qor_shop LABELS shop)
