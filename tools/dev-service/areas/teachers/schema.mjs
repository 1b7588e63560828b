// The types, inputs and root fields of the teachers and staff accounts.
export const sdl = `
extend type Query {
  teacherDocuments(teacherId: String!): [TeacherDocument!]!
  teacherAccessInfo(teacherId: String!): TeacherAccessInfo
  schoolStaffUsers(schoolId: String!): [User!]!
}

extend type Mutation {
  createTeacherWithCredentials(input: CreateTeacherInput!): TeacherWithCredentials!
  updateTeacher(input: UpdateTeacherInput!): Teacher!
  archiveTeacher(id: String!): Teacher!
  deleteTeacher(id: String!): Teacher!
  addTeacherDocuments(input: CreateMultipleTeacherDocumentsInput!): [TeacherDocument!]!
  regenerateTeacherCredentials(teacherId: String!): TeacherWithCredentials!
  updateStaffPermissions(input: UpdateStaffPermissionsInput!): User!
}

type TeacherDocument {
  id: ID!
  teacherId: String!
  type: String!
  name: String!
  description: String
  url: String
  fileSize: Int
  mimeType: String
  uploadedAt: DateTime
  expiresAt: DateTime
  uploadedBy: String
  isVerified: Boolean!
  verifiedAt: DateTime
  verifiedBy: String
  isExpired: Boolean!
  isExpiringSoon: Boolean!
  createdAt: DateTime
  updatedAt: DateTime
}

type TeacherWithCredentials {
  teacher: Teacher!
  loginId: String!
  provisionalPassword: String!
  passwordExpiresAt: DateTime!
}

type TeacherAccessInfo {
  loginId: String
  passwordExpiresAt: DateTime
  canRegenerate: Boolean!
  nextRegenerationAt: DateTime
}

# Staff accounts carry their profile beside the session fields.
extend type User {
  firstName: String
  lastName: String
  phone: String
  jobTitle: String
  isActive: Boolean
  createdAt: DateTime
}

input CreateTeacherInput {
  schoolId: String!
  firstName: String!
  lastName: String!
  postName: String
  gender: String
  birthDate: DateTime
  birthPlace: String
  provinceOrigine: String
  phone: String
  email: String
  streetNumber: String
  streetName: String
  neighborhood: String
  commune: String
  address: String
  photoUrl: String
  category: String
  contractType: String
  contractStartDate: DateTime
  contractEndDate: DateTime
  salary: Float
  paymentMode: String
  maxHoursPerWeek: Float
  speciality: String
  subjectIds: [String!]
}

"""
The teacher form's whole record: an optional field it leaves out is cleared,
since the form leaves out the fields the user emptied. Status and hours stay.
"""
input UpdateTeacherInput {
  id: String!
  firstName: String
  lastName: String
  postName: String
  gender: String
  birthDate: DateTime
  birthPlace: String
  provinceOrigine: String
  phone: String
  email: String
  streetNumber: String
  streetName: String
  neighborhood: String
  commune: String
  address: String
  photoUrl: String
  category: String
  contractType: String
  contractStartDate: DateTime
  contractEndDate: DateTime
  salary: Float
  paymentMode: String
  maxHoursPerWeek: Float
  speciality: String
  subjectIds: [String!]
}

input CreateMultipleTeacherDocumentsInput {
  teacherId: String!
  documents: [TeacherDocumentInput!]!
}

input TeacherDocumentInput {
  type: String
  name: String!
  url: String!
  fileSize: Int
  mimeType: String
  description: String
  expiresAt: DateTime
}

input UpdateStaffPermissionsInput {
  userId: String!
  allowedPages: [String!]!
}
`;
