import { gql } from '@apollo/client';

// The shared documents that the sign-in prefetch sends; the selections are the
// shared contract, so the pages that ask the same queries later find the
// answers in the client's normalised cache.

const ACADEMIC_YEAR_SELECTION = `
  id
  name
  schoolId
  startDate
  endDate
  isCurrent
  createdAt
  updatedAt
  terms {
    id
    name
    startDate
    endDate
    createdAt
    subPeriods { id name order startDate endDate termId semesterId }
  }
  semesters {
    id
    name
    startDate
    endDate
    createdAt
    subPeriods { id name order startDate endDate termId semesterId }
  }
  holidays { id name startDate endDate type isRecurrent description createdAt }
  examPeriods { id name startDate endDate type termId semesterId nationalExamType description createdAt }
`;

export const GET_MY_CURRENT_ACADEMIC_YEAR = gql`
  query GetMyCurrentAcademicYear {
    myCurrentAcademicYear {
      ${ACADEMIC_YEAR_SELECTION}
    }
  }
`;

export const GET_CLASSES = gql`
  query GetClasses($schoolId: String) {
    classes(schoolId: $schoolId) {
      id
      name
      code
      cycle
      niveau
      division
      section
      effectifMax
      isActive
      titulaireId
      schoolId
      createdAt
      updatedAt
      titulaire {
        id
        firstName
        lastName
        postName
        photoUrl
        phone
        email
      }
      students {
        id
        studentCode
        firstName
        lastName
        postName
        gender
        birthDate
        photoUrl
        status
        entryDate
      }
      classSubjects {
        id
        subjectId
        subjectName
        subjectCode
        maxima
        coefficient
        hoursPerWeek
        teacherId
        teacherFirstName
        teacherLastName
      }
      _count {
        students
        classSubjects
      }
    }
  }
`;

export const GET_STUDENTS = gql`
  query GetStudents($schoolId: String, $classId: String) {
    students(schoolId: $schoolId, classId: $classId) {
      id
      studentCode
      firstName
      lastName
      postName
      gender
      birthDate
      birthPlace
      status
      entryMotif
      academicYear
      previousResult
      schoolId
      classId
      photo
      fullName
      age
      class {
        id
        name
        niveau
        section
      }
      parentLinks {
        id
        relationship
        parent {
          id
          firstName
          lastName
          phone
        }
      }
      enrollmentHistory {
        id
        status
      }
      createdAt
    }
  }
`;

const TEACHER_LIST_FIELDS = `
  id
  userId
  schoolId
  teacherCode
  teacherId10
  firstName
  lastName
  postName
  gender
  birthDate
  birthPlace
  provinceOrigine
  phone
  email
  streetNumber
  streetName
  neighborhood
  commune
  address
  photoUrl
  category
  status
  contractType
  contractStartDate
  contractEndDate
  salary
  paymentMode
  maxHoursPerWeek
  currentHoursPerWeek
  speciality
  createdAt
  updatedAt
`;

export const GET_TEACHERS_PAGE_DATA = gql`
  query GetTeachersPageData($filter: TeacherFilterInput!) {
    teachers(filter: $filter) {
      teachers {
        ${TEACHER_LIST_FIELDS}
      }
      total
      skip
      take
      hasMore
      stats { total actif enConge suspendu archive titulaires vacataires stagiaires }
    }
    subjects(classId: null) {
      id
      name
      code
      schoolId
      type
      category
      cycles
      niveaux
      filieres
      description
      isActive
      createdAt
    }
  }
`;

export const GET_SUBJECTS = gql`
  query GetSubjects($classId: String) {
    subjects(classId: $classId) {
      id
      name
      code
      schoolId
      type
      category
      cycles
      niveaux
      filieres
      parentSubjectId
      description
      isActive
      createdAt
    }
  }
`;

export const GET_SCHOOL_STATS = gql`
  query GetSchoolStats($schoolId: String!) {
    schoolStats(id: $schoolId) {
      totalStudents
      totalTeachers
      totalParents
      totalClasses
      activeUsers
      previousMonthStudents
      previousMonthTeachers
      previousMonthParents
      previousMonthClasses
    }
  }
`;
