.pragma library

// What the sign-in dialog is for, by its `sign_in_dialog_mode` number.

const sign_in = 0
const link_google = 1
const link_phone = 2
